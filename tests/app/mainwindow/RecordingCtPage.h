#pragma once
// A CT page that records what the main window hands it and asks of it: the nerve and implant
// managers (and whether they came before the page's window), the views whose widgets were
// cleared. The pages the services make are found through the pointers given.
#include <filesystem>
#include <memory>
#include <vector>

#include "MainWindowHarness.h"
#include "ports/CtPagePort.h"
#include "ports/TabPageDialog.h"

class RecordingCtPage final : public TabPageDialog, public ICtPage {
 public:
  using TabPageDialog::TabPageDialog;
  NerveManager* nerves = nullptr;
  NerveManager* nervesAtInit = nullptr;
  int nerveSets = 0;
  ImplantManager* implants = nullptr;
  ImplantManager* implantsAtInit = nullptr;
  int implantSets = 0;
  std::vector<int> clearedViews;
  int crossSectionClears = 0;

  void SetNerveManager(NerveManager* manager) override {
    nerves = manager;
    ++nerveSets;
  }
  void SetImplantManager(ImplantManager* manager) override {
    implants = manager;
    ++implantSets;
  }
  void ClearViewWidgets(int viewId) override { clearedViews.push_back(viewId); }
  void ClearCrossSectionNerves() override { ++crossSectionClears; }
  void SetCursorWidgetEnabled(bool) override {}
  void UpdatePanCurveWidget() override {}
  void Attach3DView() override {}
  void RenderViews() override {}

 protected:
  void OnInitDialog() override {
    nervesAtInit = nerves;
    implantsAtInit = implants;
  }
};

/// Services whose CT page is a RecordingCtPage, found in ctPage once made; the 2D page is
/// made by make2DPage when given.
template <class Page2D = TabPageDialog>
MainWindowServices RecordingPageServices(ServiceLog& log, std::filesystem::path configFile,
                                         RecordingCtPage*& ctPage, Page2D** page2D = nullptr) {
  MainWindowServices services = RecordingServices(log, std::move(configFile));
  services.makePage = [&ctPage, page2D](UINT idd,
                                        plat::WindowBase* tab) -> std::unique_ptr<TabPageDialog> {
    if (idd == TabPageDialog::IDD_CT_PAGE) {
      auto page = std::make_unique<RecordingCtPage>(idd, tab);
      ctPage = page.get();
      return page;
    }
    if (idd == TabPageDialog::IDD_2D_PAGE && page2D) {
      auto page = std::make_unique<Page2D>(idd, tab);
      *page2D = page.get();
      return page;
    }
    return std::make_unique<TabPageDialog>(idd, tab);
  };
  return services;
}
