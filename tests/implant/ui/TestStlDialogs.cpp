// The surface-object list dialog and its material dialog over a real object list: import,
// export, rename and delete act on the selected row, the messages the main window gets, the
// iso-surface entry's buttons and the material controls' round trip.
#include <QApplication>
#include <QListWidget>
#include <QSlider>
#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "implant/StlFileIO.h"
#include "implant/StlObjectList.h"
#include "implant/ui/CSTLImpExpDlg.h"
#include "implant/ui/CSTLObjectPropertyDlg.h"
#include "implant/ui/CSTLRenameDlg.h"
#include "implant/vtkZeSTLReader.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/CXColourPicker.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/FileBoxAnswerer.h"
#include "platform/ui/Window.h"
#include "support/ScratchFolder.h"

namespace {

using Dlg = CSTLImpExpDlg;
using Material = CSTLObjectPropertyDlg;

/// Records UM_STL_OBJECT_CHANGED with the list's size at the time it arrived.
class MainWindow : public plat::Window {
 public:
  // Keeps a reference to the list and reads its size when a message arrives. The size tells
  // whether a change was announced before or after the list was altered.
  explicit MainWindow(const StlObjectList& list) {
    MapMessage(UM_STL_OBJECT_CHANGED, [this, &list](WPARAM w, LPARAM l) {
      calls.push_back({static_cast<int>(w), static_cast<int>(l), list.Count()});
      return LRESULT(1);
    });
  }
  // The index is the object's row. The kind is 1 after an import, 0 ahead of a delete and 2 after
  // a material was applied.
  struct Call {
    int index, kind, countThen;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
};

// A sphere around the origin. Its upper x bound lies close to the radius, which lets a test
// recognise an exported object by size.
vtkSmartPointer<vtkPolyData> Sphere(double radius) {
  vtkNew<vtkSphereSource> sphere;
  sphere->SetRadius(radius);
  sphere->Update();
  return sphere->GetOutput();
}

class StlDialogTest : public ::testing::Test {
 protected:
  StlDialogTest() : main_(objects_) {
    SurfaceDialogLinks links;
    links.mainWindow = main_.GetSafeHwnd();
    // Answers with the open or the save path depending on the direction asked for, and notes the
    // name the dialog proposed.
    links.chooseFile = [this](bool save, const std::wstring& proposed) {
      proposedNames_.push_back(proposed);
      return save ? savePath_ : openPath_;
    };
    links.message = [this](const std::wstring& text) { messages_.push_back(text); };
    links.askName = [this] { return newName_; };
    dialog_ = std::make_unique<Dlg>(nullptr, objects_, std::move(links));
    dialog_->Create();
  }
  void Select(int row) { dialog_->List()->setCurrentRow(row); }
  bool Enabled(int id) { return dialog_->GetDlgItem(id)->isEnabled(); }

  // Declared before main_ and dialog_, since both are constructed with a reference to it.
  StlObjectList objects_;
  MainWindow main_;
  std::unique_ptr<Dlg> dialog_;
  ScratchFolder folder_{"stl-dialog"};
  std::string openPath_, savePath_;
  // Without a value it stands for a cancelled name question.
  std::optional<std::wstring> newName_;
  std::vector<std::wstring> messages_, proposedNames_;
};

TEST_F(StlDialogTest, ImportAddsShowsAndNamesByFileTitle) {
  const std::string path = (folder_.Path() / "jaw.stl").string();
  // Writes the file to be imported; without it the imports below would have nothing to read.
  ASSERT_TRUE(ExportStlSurface(Sphere(5), path));
  openPath_ = path;
  // The same file three times. A taken name gets the suffix _副本 until it is free, so the third
  // object carries the suffix twice.
  for (int i = 0; i < 3; ++i) dialog_->OnImport();
  ASSERT_EQ(dialog_->List()->count(), 3);
  EXPECT_EQ(dialog_->List()->item(2)->text(), QString::fromWCharArray(L"jaw_副本_副本"));
  // The main window is told after the object was added: at index 0 the list already holds 1
  // object, at index 2 it holds 3.
  EXPECT_EQ(main_.calls, (std::vector<MainWindow::Call>{{0, 1, 1}, {1, 1, 2}, {2, 1, 3}}));
  EXPECT_GT(objects_.At(0)->PolyData->GetNumberOfPolys(), 0);
  EXPECT_TRUE(messages_.empty());
}

// File names as users give them: the object is named by the file title whatever its letters,
// and exports to such a name read back.
TEST_F(StlDialogTest, NonAsciiFileNamesImportAndExport) {
  // Covers an umlaut, Chinese and Greek letters, a space, and an extension in capitals, which has
  // to come off the title just like a small one.
  struct {
    const char* file;  ///< UTF-8
    const wchar_t* title;
  } cases[] = {{"kiefer_ä.stl", L"kiefer_ä"}, {"下颌骨.stl", L"下颌骨"}, {"Ωμέγα ñ.STL", L"Ωμέγα ñ"}};
  // The folder has a non-ASCII name as well, so the whole path is put to the test and not just the
  // file title.
  const std::filesystem::path folder = folder_.Path() / "Modelle_ü";
  std::filesystem::create_directory(folder);
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    openPath_ = (folder / c.file).string();
    ASSERT_TRUE(ExportStlSurface(Sphere(3), openPath_));
    dialog_->OnImport();
    ASSERT_EQ(objects_.Count(), row + 1);
    EXPECT_EQ(objects_.At(row)->Name, c.title);
    EXPECT_EQ(dialog_->List()->item(row)->text(), QString::fromWCharArray(c.title));

    // Export works on the selected row, so the new row is selected first.
    Select(row);
    savePath_ = (folder / (std::string("导出_") + c.file)).string();
    dialog_->OnExport();
    // The dialog proposes the bare object name; adding the extension is left to the file box.
    EXPECT_EQ(proposedNames_.back(), c.title);
    vtkNew<vtkZeSTLReader> reader;
    vtkSmartPointer<vtkPolyData> written = ImportStlSurface(reader, savePath_);
    ASSERT_TRUE(written);
    // Reading the export back and comparing polygon counts shows that the file holds the whole
    // surface, not merely that it exists.
    EXPECT_EQ(written->GetNumberOfPolys(), objects_.At(row)->PolyData->GetNumberOfPolys());
    ++row;
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(StlDialogTest, UnreadableOrMissingFileAddsNothing) {
  openPath_ = (folder_.Path() / "missing.stl").string();
  dialog_->OnImport();
  EXPECT_TRUE(messages_.empty());  // a path that does not exist: silence
  openPath_ = (folder_.Path() / "bad.stl").string();
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // import opens the file.
  std::ofstream(openPath_) << "not an stl file at all";
  dialog_->OnImport();
  EXPECT_EQ(objects_.Count(), 0);
  EXPECT_TRUE(main_.calls.empty());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_FALSE(messages_[0].empty());
}

TEST_F(StlDialogTest, ActionsNeedASelection) {
  // With an empty list, Export says that there is no object at all. Once the list has an entry but
  // no selection, it asks for one instead. Rename uses the same words as Delete and More.
  dialog_->OnExport();
  dialog_->OnRename();
  objects_.AddStlObject(L"a", Sphere(1), true);
  // The object went straight into the list, behind the dialog's back, so the rows have to be
  // filled again.
  dialog_->FillList();
  dialog_->OnExport();
  dialog_->OnDelete();
  dialog_->OnMore();
  EXPECT_EQ(messages_, (std::vector<std::wstring>{
                           L"No object for exportation!", L"Please select an object!",
                           L"Please select the object for exportation!",
                           L"Please select an object!", L"Please select an object!"}));
  EXPECT_EQ(objects_.Count(), 1);
  // More without a selection must not even create the material dialog.
  EXPECT_EQ(dialog_->MaterialDialog(), nullptr);
}

// Two rows of one name (the iso-surface entry and an import can share it): every action takes
// the selected row's object.
TEST_F(StlDialogTest, ActionsTakeTheSelectedRow) {
  objects_.AddStlObject(L"ISO_OBJECT", Sphere(1));
  objects_.AddStlObject(L"b", Sphere(2), true);
  // The name is written directly into the object to get two equal names, which an import would
  // avoid by adding a suffix.
  objects_.At(1)->Name = L"ISO_OBJECT";
  dialog_->FillList();
  Select(1);
  savePath_ = (folder_.Path() / "out.stl").string();
  dialog_->OnExport();
  vtkNew<vtkZeSTLReader> reader;
  vtkSmartPointer<vtkPolyData> written = ImportStlSurface(reader, savePath_);
  ASSERT_TRUE(written);
  // GetBounds()[1] is the largest x. The sphere of radius 1 cannot reach beyond 1, so a value
  // above 1.9 can only come from the second one.
  EXPECT_GT(written->GetBounds()[1], 1.9);  // the second sphere (radius 2), not the first
  EXPECT_EQ(proposedNames_.back(), L"ISO_OBJECT");

  newName_ = L"second";
  // Selected anew before each action, because refilling the rows clears the selection.
  Select(1);
  dialog_->OnRename();
  EXPECT_EQ(objects_.At(0)->Name, L"ISO_OBJECT");
  EXPECT_EQ(objects_.At(1)->Name, L"second");

  Select(1);
  dialog_->OnDelete();
  // A count of 2 shows that the object was still in the list when the message came, so the main
  // window could still look it up by index 1. The export and the rename sent no message.
  EXPECT_EQ(main_.calls, (std::vector<MainWindow::Call>{{1, 0, 2}}));  // told before removal
  ASSERT_EQ(objects_.Count(), 1);
  // The entry left is the first one, which was added without render objects.
  EXPECT_FALSE(objects_.At(0)->HasRenderObjects);
}

TEST_F(StlDialogTest, RenameRefusesATakenNameAndIgnoresItsOwn) {
  objects_.AddStlObject(L"a", Sphere(1), true);
  objects_.AddStlObject(L"b", Sphere(1), true);
  dialog_->FillList();
  Select(0);
  // Renaming an object to the name it already has is no conflict, so no message appears.
  newName_ = L"a";
  dialog_->OnRename();
  EXPECT_TRUE(messages_.empty());
  newName_ = L"b";
  Select(0);  // a refill clears the selection
  dialog_->OnRename();
  EXPECT_EQ(messages_, std::vector<std::wstring>{L"Duplication of name, please rename!"});
  EXPECT_EQ(objects_.At(0)->Name, L"a");
  newName_.reset();  // cancelled
  Select(0);
  dialog_->OnRename();
  EXPECT_EQ(objects_.At(0)->Name, L"a");
}

TEST_F(StlDialogTest, IsoSurfaceEntryCanBeExportedOnly) {
  objects_.AddStlObject(L"ISO_OBJECT", Sphere(1));
  objects_.AddStlObject(L"a", Sphere(1), true);
  dialog_->FillList();
  Select(0);
  // Neither More nor Delete is offered for the iso-surface entry. The buttons follow the
  // selection, and row 1 brings both back.
  EXPECT_FALSE(Enabled(Dlg::kMoreId));
  EXPECT_FALSE(Enabled(Dlg::kDeleteId));
  for (int id : {Dlg::kImportId, Dlg::kExportId, Dlg::kRenameId, Dlg::kRefreshId})
    EXPECT_TRUE(Enabled(id)) << id;
  Select(1);
  EXPECT_TRUE(Enabled(Dlg::kMoreId));
  EXPECT_TRUE(Enabled(Dlg::kDeleteId));
}

TEST_F(StlDialogTest, MaterialFollowsTheSelectionAndApplies) {
  objects_.AddStlObject(L"a", Sphere(1), true);
  objects_.AddStlObject(L"b", Sphere(1), true);
  dialog_->FillList();
  Select(0);
  dialog_->OnMore();
  Material* material = dialog_->MaterialDialog();
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->Index(), 0);
  // The open material dialog moves along with the selection, so Apply below goes to "b" and leaves
  // "a" as it was.
  Select(1);
  EXPECT_EQ(material->Index(), 1);
  // The slider counts in hundredths: 40 is an opacity of 0.4.
  static_cast<QSlider*>(material->GetDlgItem(Material::kOpacityId))->setValue(40);
  // IDOK is the dialog's Apply. It writes to the object at the current index and then tells the
  // main window with kind 2.
  plat::SendMessage(material->GetSafeHwnd(), WM_COMMAND, IDOK, 0);
  EXPECT_DOUBLE_EQ(objects_.At(1)->Property->GetOpacity(), 0.4);
  EXPECT_DOUBLE_EQ(objects_.At(0)->Property->GetOpacity(), 1.0);
  EXPECT_EQ(main_.calls, (std::vector<MainWindow::Call>{{1, 2, 2}}));
  // The object went: the stale index does nothing.
  objects_.RemoveAt(1);
  // The object was removed directly from the list, so the dialog still holds index 1 while only
  // index 0 is left. Apply has to check the index against the list before it uses it.
  plat::SendMessage(material->GetSafeHwnd(), WM_COMMAND, IDOK, 0);
  EXPECT_EQ(main_.calls.size(), 1u);
}

TEST_F(StlDialogTest, MaterialKeepsItsObjectOverADeleteAndLetsItGoWhenItIsDeleted) {
  for (const wchar_t* name : {L"a", L"b", L"c"}) objects_.AddStlObject(name, Sphere(1), true);
  dialog_->FillList();
  Select(1);
  dialog_->OnMore();
  Material* material = dialog_->MaterialDialog();
  ASSERT_NE(material, nullptr);
  ASSERT_EQ(material->Index(), 1);
  // Sets the opacity in hundredths and applies it, as a user would with the slider and the button.
  const auto Apply = [&](int opacity) {
    static_cast<QSlider*>(material->GetDlgItem(Material::kOpacityId))->setValue(opacity);
    plat::SendMessage(material->GetSafeHwnd(), WM_COMMAND, IDOK, 0);
  };
  // The edited object "b" is deleted: "c" moves into its row, the dialog lets "b" go and its
  // Apply touches nobody.
  main_.calls.clear();
  dialog_->OnDelete();
  EXPECT_FALSE(material->isVisible());
  // -1 stands for no object. Keeping index 1 would make the next Apply change "c", which now has
  // that row.
  EXPECT_EQ(material->Index(), -1);
  Apply(40);
  ASSERT_EQ(objects_.Count(), 2);
  EXPECT_EQ(objects_.At(1)->Name, L"c");
  EXPECT_DOUBLE_EQ(objects_.At(1)->Property->GetOpacity(), 1.0);
  // Only the delete was announced, with all 3 objects still in the list; the Apply without an
  // object sent nothing.
  EXPECT_EQ(main_.calls, (std::vector<MainWindow::Call>{{1, 0, 3}}));

  // Editing "c" while "a" is deleted: Apply reaches "c" in its new row.
  Select(0);
  // Loaded after the selection, because selecting a row can move the material dialog to that row.
  // This way "a" is selected for the delete while "c" is being edited.
  material->Load(1, objects_.At(1)->Property);
  dialog_->OnDelete();
  ASSERT_EQ(objects_.Count(), 1);
  // The row deleted lies before the edited one, so the index moves down from 1 to 0 to stay with
  // "c".
  EXPECT_EQ(material->Index(), 0);
  Apply(60);
  EXPECT_DOUBLE_EQ(objects_.At(0)->Property->GetOpacity(), 0.6);
}

// The export's file box proposes the object's name as an STL file, and a name typed without an
// extension is saved as one; a name typed with it is kept.
TEST(StlFileBox, ANameTypedWithoutAnExtensionIsSavedAsAnStlFile) {
  // The widget dialog, never a desktop portal.
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  const SurfaceDialogLinks links = SurfaceDialogLinks::WithDefaults({}, nullptr);
  const struct {
    const char *typed, *saved;
  } cases[] = {{"lower jaw", "lower jaw.stl"}, {"upper.STL", "upper.STL"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ScratchFolder folder("stl-file-box");
    // Set up before the call, because chooseFile returns only after its box has been answered.
    plat::test::FileBoxAnswerer box(folder.Path(), c.typed);
    const std::string path = links.chooseFile(true, L"Skull");
    ASSERT_TRUE(box.answered) << "no file box was shown";
    EXPECT_EQ(box.proposed, QStringLiteral("Skull.stl"));
    EXPECT_EQ(box.filters, QStringList{QStringLiteral("STL Files (*.stl)")});
    // "lower jaw" gains .stl, while "upper.STL" stays as typed: the extension counts whatever its
    // case and is not added twice.
    EXPECT_EQ(path, (folder.Path() / c.saved).string());
  }
}

TEST(StlMaterial, AColourPickShowsThroughTheColoursAppliedAfterIt) {
  StlObjectList objects;
  Material material(nullptr, objects, 0);
  material.Create();
  vtkNew<vtkProperty> property;
  // SetColor sets the ambient, diffuse and specular colours together, so all the colour buttons
  // start from the same grey.
  property->SetColor(0.2, 0.2, 0.2);
  material.Load(0, property);
  plat::SendMessage(material.GetSafeHwnd(), UM_COLOUR_CHANGED, RGB(255, 0, 0), Material::kColourId);
  // Building the property sets the overall colour first and the separate colours after it. Unless
  // the pick also reached their buttons, the old grey would overwrite the red.
  vtkSmartPointer<vtkProperty> back = material.PropertyFromControls();
  // What the surface is drawn with (ambient and diffuse colours) is the picked colour.
  for (const double* rgb : {back->GetDiffuseColor(), back->GetAmbientColor(), back->GetColor()}) {
    EXPECT_DOUBLE_EQ(rgb[0], 1.0);
    EXPECT_DOUBLE_EQ(rgb[1], 0.0);
  }
  // A pick in another colour button changes that one only.
  plat::SendMessage(material.GetSafeHwnd(), UM_COLOUR_CHANGED, RGB(0, 0, 255), Material::kSpecularColourId);
  // The blue went to the specular button alone; the diffuse button still shows the red of the
  // first pick.
  EXPECT_EQ(static_cast<plat::CXColourPicker*>(material.GetDlgItem(Material::kDiffuseColourId))->GetColour(),
            static_cast<COLORREF>(RGB(255, 0, 0)));
}

TEST(StlMaterial, ControlsRoundTripAsTheSlidersShowThem) {
  StlObjectList objects;
  Material material(nullptr, objects, 0);
  material.Create();
  vtkNew<vtkProperty> property;
  // The controls give back what they show, not what was loaded. An opacity of 0.355 shows as 35
  // and returns as 0.35; a specular power of 10 shows as 100 and returns as 1.0; a stipple pattern
  // of 0xFFFF returns as 100.
  property->SetSpecularPower(10);
  property->SetOpacity(0.355);
  property->SetColor(0.5, 0.5, 0.5);
  property->SetAmbientColor(0.2, 0.4, 1.0);
  property->SetLineStipplePattern(0xFFFF);
  property->SetRepresentationToWireframe();
  property->SetInterpolationToPhong();
  property->EdgeVisibilityOn();
  material.Load(3, property);
  EXPECT_EQ(static_cast<QSlider*>(material.GetDlgItem(Material::kSpecularPowerId))->value(), 100);
  EXPECT_EQ(static_cast<QSlider*>(material.GetDlgItem(Material::kOpacityId))->value(), 35);
  // Colours are cut to whole bytes: 0.5 * 255 = 127.5 becomes 127, which is 0x7F in each channel.
  // Reading back therefore gives 127 / 255, about 0.498, and not 0.5.
  EXPECT_EQ(static_cast<plat::CXColourPicker*>(material.GetDlgItem(Material::kColourId))
                ->GetColour(),
            0x7F7F7Fu);
  vtkSmartPointer<vtkProperty> back = material.PropertyFromControls();
  EXPECT_DOUBLE_EQ(back->GetSpecularPower(), 1.0);
  EXPECT_DOUBLE_EQ(back->GetOpacity(), 0.35);
  EXPECT_NEAR(back->GetColor()[0], 127 / 255.0, 1e-12);
  EXPECT_NEAR(back->GetColor()[0], 0.498, 1e-3);
  // 0.4 * 255 is exactly 102, so this channel loses nothing. SetColor would replace the ambient
  // colour, so the ambient one has to be set after it.
  EXPECT_NEAR(back->GetAmbientColor()[1], 102 / 255.0, 1e-12);  // not overridden by the colour
  EXPECT_EQ(back->GetLineStipplePattern(), 100);
  EXPECT_EQ(back->GetRepresentation(), VTK_WIREFRAME);
  EXPECT_EQ(back->GetInterpolation(), VTK_PHONG);
  EXPECT_TRUE(back->GetEdgeVisibility());
  // Loading without a property keeps the controls; with no object at that index it edits none.
  material.Load(5, nullptr);
  // The object list is empty, so index 5 has no object behind it and the dialog falls back to
  // editing none.
  EXPECT_EQ(material.Index(), -1);
  EXPECT_EQ(static_cast<QSlider*>(material.GetDlgItem(Material::kOpacityId))->value(), 35);
}

TEST(StlRename, EmptyNameSaysSoAndStays) {
  std::vector<std::wstring> messages;
  CSTLRenameDlg dialog(nullptr, [&](const std::wstring& text) { messages.push_back(text); });
  dialog.Create();
  // Shown first, so that isVisible() below really tells whether OK left the dialog open.
  dialog.ShowWindow(SW_SHOW);
  // The name field is still empty: OK gives the message and does not close.
  plat::SendMessage(dialog.GetSafeHwnd(), WM_COMMAND, IDOK, 0);
  EXPECT_EQ(messages, std::vector<std::wstring>{L"The name cannot be empty!"});
  EXPECT_TRUE(dialog.isVisible());
  dialog.SetDlgItemText(CSTLRenameDlg::kNameId, QStringLiteral("new"));
  plat::SendMessage(dialog.GetSafeHwnd(), WM_COMMAND, IDOK, 0);
  // With a name filled in, the same command ends the dialog with IDOK, and the name can still be
  // read from it afterwards.
  EXPECT_EQ(dialog.GetResult(), IDOK);
  EXPECT_EQ(dialog.Name(), L"new");
}

}  // namespace
