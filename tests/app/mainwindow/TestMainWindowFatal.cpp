// Each fatal message ends the process with exit code 1 after its message box; the
// graphics-memory failure also turns the 3D model off for the next start.
#include <QProcess>
#include <gtest/gtest.h>

#include <fstream>

#include "MainWindowTestEnv.h"
#include "basics/CfgFile.h"
#include "platform/core/PrivateMessages.h"
#include "support/ScratchFolder.h"

namespace {

TEST(MainWindowFatal, EachFatalMessageExitsWithCode1) {
  // Only the graphics memory case expects SHOW_3D_MODEL to drop from 1 to 0; the other two must
  // leave it as written.
  struct Case {
    UINT message;
    const char* text;
    int show3DAfter;
  } cases[] = {
      {UM_DATA_DIR_FAILED, "The data folder cannot be opened.", 1},
      {UM_DATA_READ_FAILED, "The DICOM files cannot be read.", 1},
      {UM_GPU_MEMORY_FAILED, "Not enough graphics memory", 0},
  };
  UseSourceLanguageFile();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ScratchFolder scratch("tolvane-fatal");
    const auto config = scratch.Path() / "Tolvane.cfg";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // child opens it.
    std::ofstream(config) << "[CT3DView]\nSHOW_3D_MODEL=1\n";

    // The message ends the process that handles it, so it is sent in a child whose exit code and
    // output can be examined.
    QProcess child;
    child.setProgram(QStringLiteral(FATAL_CHILD));
    child.setArguments({QString::number(c.message), QString::fromStdString(config.string()),
                        QString::fromStdWString(LanguageFilePath)});
    child.start();
    ASSERT_TRUE(child.waitForFinished(60000));
    const std::string output = child.readAllStandardOutput().toStdString();
    // Rules out a crash, after which the exit code would mean nothing.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 1) << output << child.readAllStandardError().toStdString();
    EXPECT_NE(output.find("caption=Tolvane - "), std::string::npos) << output;
    EXPECT_NE(output.find(c.text), std::string::npos) << output;

    CfgFile file(config.wstring());
    // Starts at a value that no case expects, so a read that leaves it untouched fails the check.
    int show3D = -1;
    file.ReadInt(L"CT3DView", L"SHOW_3D_MODEL", show3D);
    EXPECT_EQ(show3D, c.show3DAfter);
  }
}

}  // namespace
