// The collapsible group box: members, nesting, moving the boxes below, the caption.
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "basics/ui/CGroup.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/Window.h"

namespace {

// Three boxes stand edge to edge in a column (6 + 122 = 128, 128 + 122 = 250), with inner_ inside
// the last one and aside_ clear of the column to the right. The buttons are children of panel_,
// not of the boxes, so only their geometry ties them to a box here.
class GroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel_.resize(420, 520);
    browse_ = Box(1015, QRect(10, 6, 146, 122));
    measure_ = Box(1016, QRect(10, 128, 146, 122));
    rendering_ = Box(1080, QRect(10, 250, 146, 200));
    inner_ = Box(2000, QRect(15, 280, 130, 80));
    aside_ = Box(3000, QRect(300, 200, 80, 80));
    Button(1022, QRect(20, 38, 24, 24));
    Button(1023, QRect(60, 38, 24, 24));
    Button(1024, QRect(10, 70, 24, 24));  // on the box's left edge: not inside
    Button(1031, QRect(20, 160, 24, 24));
    Button(2001, QRect(20, 310, 24, 24));
    Button(1345, QRect(20, 400, 24, 24));
    Button(3001, QRect(310, 230, 24, 24));
    panel_.show();
    // The arrow buttons are waited for, as the tests click them straight away and would otherwise
    // pass a null widget to the mouse click.
    ASSERT_TRUE(
        plat::test::WaitUntil([&] { return browse_->ArrowButton() && inner_->ArrowButton(); }));
  }

  CGroup* Box(int id, QRect where) {
    boxes_.push_back(std::make_unique<CGroup>(&panel_, id));
    boxes_.back()->setGeometry(where);
    return boxes_.back().get();
  }
  // The panel owns the button through Qt's parent link, so no pointer is kept; Item finds it again
  // by its id.
  void Button(int id, QRect where) {
    auto* button = new QPushButton(&panel_);
    plat::SetControlId(button, id);
    button->setGeometry(where);
  }
  QWidget* Item(int id) { return plat::FindControl(&panel_, id); }
  void Toggle(CGroup* box) { QTest::mouseClick(box->ArrowButton(), Qt::LeftButton); }

  plat::Window panel_;
  // Must stay declared after panel_: members are destroyed in reverse order, so the boxes go first
  // and leave the panel's child list. The other way round the panel would delete its children and
  // these pointers would delete them again.
  std::vector<std::unique_ptr<CGroup>> boxes_;
  CGroup *browse_, *measure_, *rendering_, *inner_, *aside_;
};

TEST_F(GroupTest, MembersAreTheSiblingsStrictlyInsideAndBoxesInsideAreNested) {
  EXPECT_EQ(browse_->Members(), (std::vector<int>{1022, 1023}));
  EXPECT_EQ(measure_->Members(), (std::vector<int>{1031}));
  // Button 2001 lies inside both inner_ and rendering_, and the outer box lists it as well as the
  // nested box itself.
  EXPECT_EQ(rendering_->Members(), (std::vector<int>{2000, 2001, 1345}));
  EXPECT_TRUE(inner_->IsNested());
  EXPECT_FALSE(inner_->movable);
  EXPECT_FALSE(inner_->movesBoxesBelow);
  EXPECT_FALSE(rendering_->IsNested());
  EXPECT_EQ(plat::ControlId(browse_->ArrowButton()), 1);
  // In the box's own coordinates: 126 + 17 = 143, which leaves 3 pixels to the right edge of the
  // 146 wide box.
  EXPECT_EQ(browse_->ArrowButton()->geometry(), QRect(126, 3, 17, 19));
  EXPECT_EQ(browse_->CaptionPosition(), QPoint(7, 4));
}

TEST_F(GroupTest, CollapseHidesMembersAndMovesTheBoxesBelowUpAndBack) {
  struct Place {
    int id, y;
  };
  const std::vector<Place> before = {{1016, 128}, {1031, 160}, {1080, 250},
                                     {2000, 280}, {2001, 310}, {1345, 400},
                                     {3000, 200}, {3001, 230}, {1024, 70}};
  auto check = [&](int dy, const char* when) {
    for (const auto& place : before) {
      // These three stay: 3000 and 3001 are lower than browse_ but beside its column, and 1024
      // only touches its left edge.
      const bool moves = place.id != 3000 && place.id != 3001 && place.id != 1024;
      EXPECT_EQ(Item(place.id)->y(), place.y + (moves ? dy : 0)) << when << " " << place.id;
    }
  };
  browse_->raise();  // the collapsed body must not catch clicks meant for the boxes moved under it
  Toggle(browse_);
  EXPECT_TRUE(browse_->IsCollapsed());
  // For example measure_ goes from 128 to 31 and rendering_ from 250 to 153, each with its
  // members.
  check(-97, "collapsed");
  EXPECT_FALSE(Item(1022)->isVisible());
  EXPECT_FALSE(Item(1023)->isVisible());
  EXPECT_TRUE(Item(1024)->isVisible());
  EXPECT_EQ(browse_->ArrowButton()->arrowType(), Qt::DownArrow);
  // measure_ is now at 31, so the point (60, 41) lies where the expanded browse_ used to reach.
  EXPECT_EQ(panel_.childAt(QPoint(60, measure_->y() + 10)), measure_);

  Toggle(browse_);
  EXPECT_FALSE(browse_->IsCollapsed());
  check(0, "expanded");
  EXPECT_TRUE(Item(1022)->isVisible());
  EXPECT_EQ(browse_->ArrowButton()->arrowType(), Qt::UpArrow);
}

TEST_F(GroupTest, NestedBoxCollapsesWithoutMovingOthers) {
  Toggle(inner_);
  EXPECT_FALSE(Item(2001)->isVisible());
  // Button 1345 is below inner_, which ends at 360, yet keeps its place because a nested box does
  // not move what is under it.
  EXPECT_EQ(Item(1345)->y(), 400);
  EXPECT_EQ(rendering_->y(), 250);
  // Collapsing the outer box moves nothing below it here, hides the nested box and its member.
  Toggle(rendering_);
  EXPECT_FALSE(inner_->isVisible());
  EXPECT_FALSE(Item(1345)->isVisible());
  EXPECT_EQ(aside_->y(), 200);
}

TEST_F(GroupTest, HeaderIsFilledWithTheHeaderColour) {
  // The lowest byte is red, so 0x765831 reads back as red 0x31, green 0x58, blue 0x76.
  browse_->headerColour = 0x765831;
  browse_->textColour = 0xF0F0F0;
  // Without a caption no letter can cover the sampled pixel, which is also left of the arrow
  // button at x 126.
  browse_->SetWindowText(QString());
  const QImage image = browse_->grab().toImage();
  EXPECT_EQ(image.pixelColor(60, 12), QColor(0x31, 0x58, 0x76));
}

}  // namespace
