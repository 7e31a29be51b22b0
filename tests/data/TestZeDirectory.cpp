// vtkZeDirectory: folder listing with dot entries, extension filter and its texts.
#include "DicomTestFiles.h"
#include "data/vtkZeDirectory.h"

#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkStringArray.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Copies the names into strings, so the result stays valid after the lister opens another folder.
// The loop stays below GetNumberOfFiles(), as an index outside the list raises an error event.
std::vector<std::string> Names(vtkZeDirectory* lister) {
  std::vector<std::string> names;
  for (vtkIdType i = 0; i < lister->GetNumberOfFiles(); ++i) names.push_back(lister->GetFile(i));
  return names;
}

// Observer that counts error events and keeps the last text. While an object has an observer for
// ErrorEvent, VTK hands it the message instead of printing it.
class ErrorCounter : public vtkCommand {
 public:
  static ErrorCounter* New() { return new ErrorCounter; }
  void Execute(vtkObject*, unsigned long, void* text) override {
    ++count;
    // For an ErrorEvent the call data is the message as a C string. It is copied because it need
    // not outlive the callback.
    message = static_cast<const char*>(text);
  }
  int count = 0;
  std::string message;
};

}  // namespace

TEST(ZeDirectory, ListsDotEntriesFilesAndFolders) {
  testfiles::TempFolder folder;
  std::ofstream(folder.Path() / "b.dcm") << "x";
  std::ofstream(folder.Path() / "a.DCM") << "x";
  std::ofstream(folder.Path() / "notes.txt") << "x";
  fs::create_directory(folder.Path() / "sub");
  vtkNew<vtkZeDirectory> lister;
  ASSERT_EQ(lister->Open(folder.Path().c_str()), 1);
  // The order is part of the check: the dot entries first, then files and folders together by
  // name.
  EXPECT_EQ(Names(lister),
            (std::vector<std::string>{".", "..", "a.DCM", "b.dcm", "notes.txt", "sub"}));
  // A trailing slash must not disturb the listing, and GetPath() gives the text back just as it
  // was passed in.
  ASSERT_EQ(lister->Open((folder.Path().string() + "/").c_str()), 1);
  EXPECT_EQ(lister->GetNumberOfFiles(), 6);
  EXPECT_STREQ(lister->GetPath(), (folder.Path().string() + "/").c_str());
  // The extension is matched without regard to case, so a.DCM is listed. The filter also drops the
  // dot entries and the subfolder.
  ASSERT_EQ(lister->Open(folder.Path().c_str(), "dcm"), 1);
  EXPECT_EQ(Names(lister), (std::vector<std::string>{"a.DCM", "b.dcm"}));
  // No match counts as a failure, and it clears both the earlier list and the path.
  EXPECT_EQ(lister->Open(folder.Path().c_str(), "png"), 0);
  EXPECT_EQ(lister->GetNumberOfFiles(), 0);
  EXPECT_EQ(lister->GetPath(), nullptr);
}

TEST(ZeDirectory, FailuresLeaveAnEmptyList) {
  testfiles::TempFolder folder;
  vtkNew<vtkZeDirectory> lister;
  ASSERT_EQ(lister->Open(folder.Path().c_str()), 1);
  // Null is refused before anything is reset, so the two dot entries of the empty folder remain.
  // The missing folder below is a real attempt to open, and that one clears the list.
  EXPECT_EQ(lister->Open(nullptr), 0);
  EXPECT_EQ(lister->GetNumberOfFiles(), 2) << "a null folder changes nothing";
  EXPECT_EQ(lister->Open((folder.Path() / "missing").c_str()), 0);
  EXPECT_EQ(lister->GetNumberOfFiles(), 0);
  EXPECT_EQ(lister->GetPath(), nullptr);
}

TEST(ZeDirectory, BadIndexReportsAnError) {
  testfiles::TempFolder folder;
  vtkNew<vtkZeDirectory> lister;
  ASSERT_EQ(lister->Open(folder.Path().c_str()), 1);
  vtkNew<ErrorCounter> errors;
  lister->AddObserver(vtkCommand::ErrorEvent, errors);
  // The count itself is one past the last valid index. Both this and -1 must return null and raise
  // one error each.
  EXPECT_EQ(lister->GetFile(lister->GetNumberOfFiles()), nullptr);
  EXPECT_EQ(lister->GetFile(-1), nullptr);
  EXPECT_EQ(errors->count, 2);
  EXPECT_NE(errors->message.find("Bad index for GetFile on vtkZeDirectory"), std::string::npos);
  // The bad indices must not have grown the array behind the list; it still holds the two dot
  // entries.
  EXPECT_EQ(lister->GetFiles()->GetNumberOfValues(), 2);
}

TEST(ZeDirectory, PrintSelfTexts) {
  vtkNew<vtkZeDirectory> lister;
  std::ostringstream closed;
  lister->PrintSelf(closed, vtkIndent());
  // A lister that was never opened prints an empty file list and says that it is not open, without
  // touching the null path.
  EXPECT_NE(closed.str().find("Files:  ("), std::string::npos);
  EXPECT_NE(closed.str().find("Directory not open\n"), std::string::npos);
  testfiles::TempFolder folder;
  std::ofstream(folder.Path() / "one.dcm") << "x";
  ASSERT_EQ(lister->Open(folder.Path().c_str()), 1);
  std::ostringstream open;
  lister->PrintSelf(open, vtkIndent());
  const std::string text = open.str();
  EXPECT_NE(text.find("Directory for: " + folder.Path().string() + "\n"), std::string::npos);
  EXPECT_NE(text.find("Contains the following files:\n  .\n  ..\n  one.dcm\n"), std::string::npos);
  EXPECT_TRUE(lister->IsA("vtkObject"));
  EXPECT_STREQ(lister->GetClassName(), "vtkZeDirectory");
}
