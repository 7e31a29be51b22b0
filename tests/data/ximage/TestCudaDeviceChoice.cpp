// The CUDA device choice against a fake driver table: the choice rule, cores per
// multiprocessor, the messages, and driver errors meaning "no device".
#include "data/ximage/CudaDeviceChoice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zect::ximage;

namespace {

// The order matters for the brace lists below: {6, 1, 10, 1500000, "Fake 6.1"} is compute version
// 6.1 with 10 multiprocessors at 1500000 kHz.
struct FakeDevice {
  int major, minor, multiprocessors, clockKHz;
  const char* name;
};

// The fake driver's state: plain functions read it, as the table holds no closures.
struct FakeDriver {
  std::vector<FakeDevice> devices;
  // Zero means success in these three results; any other value is handed back as the driver's
  // error code.
  int initResult = 0;
  int countResult = 0;
  int attributeResult = 0;
} fake;

int FakeInit(unsigned) { return fake.initResult; }
int FakeCount(int* count) {
  if (fake.countResult == 0) *count = static_cast<int>(fake.devices.size());
  return fake.countResult;
}
// The handle is the ordinal plus 100, so that the two can't be mistaken for each other: FakeName
// subtracts 100 again, and at() throws if it is given a bare ordinal.
int FakeGet(int* device, int ordinal) {
  *device = 100 + ordinal;
  return 0;
}
int FakeName(char* name, int length, int handle) {
  std::strncpy(name, fake.devices.at(handle - 100).name, length - 1);
  return 0;
}
int FakeAttribute(int* value, int attribute, int device) {
  // A set error is returned before the device is looked up, and the value stays unwritten.
  if (fake.attributeResult != 0) return fake.attributeResult;
  const FakeDevice& d = fake.devices.at(device);
  switch (attribute) {
    case kCudaClockRateKHz: *value = d.clockKHz; break;
    case kCudaMultiprocessorCount: *value = d.multiprocessors; break;
    case kCudaComputeMajor: *value = d.major; break;
    case kCudaComputeMinor: *value = d.minor; break;
    // A query for another attribute answers with an error instead of leaving the value silently
    // unset.
    default: return 1;
  }
  return 0;
}

CudaDriverTable FakeTable(std::vector<FakeDevice> devices) {
  // This replaces the whole shared state, so errors left by an earlier test return to 0. Tests
  // must therefore set error results after calling FakeTable, and a table made earlier sees the
  // new devices too.
  fake = FakeDriver{std::move(devices)};
  CudaDriverTable table;
  table.cuInit = FakeInit;
  table.cuDeviceGetCount = FakeCount;
  table.cuDeviceGet = FakeGet;
  table.cuDeviceGetName = FakeName;
  table.cuDeviceGetAttribute = FakeAttribute;
  return table;
}

// Counts occurrences, overlapping ones included, as the search resumes one character after each
// hit.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(CudaDeviceChoice, CoresPerMultiprocessor) {
  struct Case {
    int major, minor, cores;
  } cases[] = {{1, 0, 8}, {1, 3, 8}, {2, 0, 32}, {2, 1, 48}, {3, 0, 192}, {3, 5, 192}};
  for (const Case& c : cases) EXPECT_EQ(ConvertSMVer2Cores(c.major, c.minor), c.cores);
  // The capture starts after the known versions, so the text compared below belongs to the 6.1
  // call alone.
  testing::internal::CaptureStdout();
  EXPECT_EQ(ConvertSMVer2Cores(6, 1), 192);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "MapSMtoCores for SM 6.1 is undefined.  Default to use 192 Cores/SM\n");
}

TEST(CudaDeviceChoice, ASm61DeviceIsChosenWithOneCoresMessage) {
  const CudaDriverTable table = FakeTable({{6, 1, 10, 1500000, "Fake 6.1"}});
  // The count is taken before the capture, so the output examined below comes from FindCudaDevice
  // only.
  EXPECT_EQ(CudaDeviceCount(&table), 1);
  testing::internal::CaptureStdout();
  const CudaDeviceChoice choice = FindCudaDevice(table);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(choice.device, 0);
  EXPECT_EQ(choice.handle, 100);
  EXPECT_EQ(Count(printed, "MapSMtoCores for SM 6.1 is undefined"), 1);
  EXPECT_NE(printed.find("> Using CUDA Device [0]: Fake 6.1\n"), std::string::npos);
}

// Speed is multiprocessors times clock times cores per multiprocessor. In the third case version
// 1.3 gives 30 * 1000 * 8 = 240000 against 1 * 1000 * 48 = 48000 for 2.1. In the last emulation
// case 100 * 1000 * 1 = 100000 loses to 13 * 1000 * 8 = 104000. An empty list also yields 0, so
// that result alone doesn't prove that a device exists.
TEST(CudaDeviceChoice, TheFastestDeviceOfTheNewestMajorVersionWins) {
  struct Case {
    const char* name;
    std::vector<FakeDevice> devices;
    int chosen;
  } cases[] = {
      {"more multiprocessors", {{3, 0, 2, 1000, "a"}, {3, 0, 4, 1000, "b"}}, 1},
      {"newer major beats faster older", {{3, 5, 100, 1000, "a"}, {5, 0, 1, 1000, "b"}}, 1},
      {"majors up to 2 compete on speed", {{1, 3, 30, 1000, "a"}, {2, 1, 1, 1000, "b"}}, 0},
      {"a tie keeps the earlier", {{3, 0, 4, 1000, "a"}, {3, 0, 4, 1000, "b"}}, 0},
      {"emulation counts one core", {{9999, 9999, 1000, 1000, "emu"}, {1, 0, 1, 1000, "b"}}, 0},
      {"emulation loses to one real sm",
       {{9999, 9999, 100, 1000, "emu"}, {1, 0, 13, 1000, "b"}},
       1},
      {"no device", {}, 0},
  };
  for (const Case& c : cases) {
    const CudaDriverTable table = FakeTable(c.devices);
    testing::internal::CaptureStdout();
    EXPECT_EQ(MaxGflopsDeviceId(table), c.chosen) << c.name;
    testing::internal::GetCapturedStdout();
  }
  // A product beyond 32 bits still compares right.
  const CudaDriverTable big = FakeTable({{3, 0, 200, 2000000, "a"}, {3, 0, 300, 2000000, "b"}});
  // With 192 cores the products are 76800000000 and 115200000000. Cut to 32 bits they would be
  // 3785555968 and 3530850304, and the slower device would win.
  EXPECT_EQ(MaxGflopsDeviceId(big), 1);
}

TEST(CudaDeviceChoice, DriverErrorsMeanNoDeviceAndNeverEndTheProcess) {
  CudaDriverTable table = FakeTable({{7, 5, 40, 1500000, "x"}});
  fake.initResult = 34;  // what a stub driver answers: silently no device
  testing::internal::CaptureStderr();
  EXPECT_EQ(CudaDeviceCount(&table), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  fake.initResult = 0;
  // Initialization works again and now the count fails, which is reported on stderr, unlike the
  // silent case above. The code is printed with four digits, and the comparison stops before the
  // file name.
  fake.countResult = 999;
  testing::internal::CaptureStderr();
  EXPECT_EQ(CudaDeviceCount(&table), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(
                "checkCudaErrors() Driver API error = 0999 \"CUDA_ERROR_UNKNOWN\" from file <"),
            std::string::npos);

  fake.countResult = 0;
  // The device is counted but can't be queried, so the choice is -1 and the error goes to stderr
  // alone.
  fake.attributeResult = 101;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(FindCudaDevice(table).device, -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no Using line";
  EXPECT_NE(testing::internal::GetCapturedStderr().find(
                "\"CUDA_ERROR_INVALID_DEVICE (device specified is not a valid CUDA device)\""),
            std::string::npos);
  EXPECT_EQ(CudaDeviceCount(nullptr), 0);
}

TEST(CudaDeviceChoice, ErrorNames) {
  EXPECT_STREQ(CudaDriverErrorName(100),
               "CUDA_ERROR_NO_DEVICE (no CUDA-capable devices were detected)");
  EXPECT_STREQ(CudaDriverErrorName(214), "CUDA_ERROR_ECC_UNCORRECTABLE");
  // An unlisted code gives a fixed text and not a null pointer, so the result can be printed
  // directly.
  EXPECT_STREQ(CudaDriverErrorName(34), "CUDA_ERROR not found!");
}
