#pragma once
// The program's tools, one row each: the command that takes a tool, the button or menu item
// that shows it in use, its kind and the paths that end it. The press router (PressRouter.h)
// says who takes a press; this table says which tools are in use and what ends them. The main
// window's tool panel answers whether a tool is shown in use (SetShownQuery) and ends tools by
// the rows; the pages and views ask here instead of keeping lists of their own.
//
// A view mode (pan, spin, zoom) suspends every tool in use that it does not end: their widgets
// and handles take no press while its button is down, and they go on when it is released.
#include <functional>
#include <span>

#include "basics/ViewToolIds.h"

namespace tooltable {

enum class ToolKind {
  Claim,       ///< takes every press of the views while in use (a drawing, a measurement)
  HandleTool,  ///< works through handles of its own, which go before the widgets under them
  ViewMode,    ///< drags move the camera in every view; suspends the tools it does not end
  PointTool,   ///< acts at a press in a view (a point, a seed, a picture)
};

/// The paths that end a tool, as bits of Tool::endedBy.
enum EndPath : unsigned {
  kAnotherTool = 1u << 0,  ///< another tool is taken
  kOwnButton = 1u << 1,    ///< its own button or menu item again
  kModeButton = 1u << 2,   ///< pan, spin or zoom pressed (the tools it does not end it suspends)
  kRightClick = 1u << 3,   ///< a right click in a view (finishes a drawing, lets a point tool go)
  kLayout = 1u << 4,       ///< another layout of the CT page
  kPage = 1u << 5,         ///< another tab page
  kLoad = 1u << 6,         ///< a data set loaded
};

/// Commands and buttons that take a tool and have no CurrentTool value of the same number.
constexpr int kPanModeButton = 1022;
constexpr int kSpinModeButton = 1023;
constexpr int kZoomModeButton = 1024;
constexpr int kCurveDrawButton = 1048;
constexpr int kCurveAdjustButton = 1050;
constexpr int kImplantPlaceButton = 1052;
constexpr int kToothOutlineButton = 1056;
constexpr int kNerveDrawButton = 1068;
constexpr int kNerveAdjustButton = 1070;
constexpr int kObliquePointButton = 1178;
constexpr int kWindowCaptureCommand = 32896;
constexpr int kDistance3DCommand = 32859;
constexpr int kAngle3DCommand = 32860;

/// What a view does at a press while a tool arms its CurrentTool value, as bits of
/// Tool::atPress.
enum PressTrait : unsigned {
  kTakesPress = 1u << 0,     ///< the tool takes every press of a view, whatever lies under it
  kMeasures = 1u << 1,       ///< the press is a measurement's first click (UM_MEASURE_CLICK)
  kPanoramaSeeks = 1u << 2,  ///< a click on the panorama still seeks its cross-section
};

struct Tool {
  int command;          ///< the button or menu command that takes the tool
  const char* name;
  int button;           ///< the panel button shown pressed (a menu item's button); 0 none
  unsigned menuItem;    ///< the menu item ticked while in use; 0 for a button tool
  int currentTool;      ///< the CurrentTool value it arms; 0 none
  ToolKind kind;
  unsigned endedBy;     ///< EndPath bits
  unsigned atPress = 0;  ///< PressTrait bits
};

/// Every tool, in the order the panel lists them.
std::span<const Tool> Tools();

/// The row of the command that takes a tool, or null.
const Tool* ToolOfCommand(int command);

/// The row of the tool that arms CurrentTool value (its sign ignored), or null.
const Tool* ToolArming(int currentTool);

/// True when currentTool is armed, not suspended (positive), by a tool with all trait bits.
bool ArmedWith(int currentTool, unsigned traits);

/// The tool armed in CurrentTool takes every press of the views (a point, a seed, a
/// measurement's first click, the magnifier, the capture), whatever lies under the pointer.
inline bool TakesViewPress(int currentTool) { return ArmedWith(currentTool, kTakesPress); }
/// A measurement or note tool is armed: a press in a view is its first click.
inline bool IsMeasureTool(int currentTool) { return ArmedWith(currentTool, kMeasures); }
/// Under the tool armed a click on the panorama still seeks its cross-section: the magnifier
/// shows where it is clicked, the oblique and airway tools act in the slice views only.
inline bool PanoramaSeeksUnder(int currentTool) { return ArmedWith(currentTool, kPanoramaSeeks); }

/// True for a tool a measurement belongs to (the 2D and 3D measurements and notes).
inline bool IsMeasurement(const Tool& tool) { return (tool.atPress & kMeasures) != 0; }

/// True for a tool chosen from a button's drop-down menu (its item ticked, its flag kept by
/// the panel).
inline bool IsMenuTool(const Tool& tool) { return tool.button != 0 && tool.menuItem != 0; }

/// Who answers whether a tool is shown in use (its button pressed, its item ticked): the
/// main window's tool panel, while it lives. UI thread only.
void SetShownQuery(std::function<bool(const Tool&)> query);

/// True while the tool of command is shown in use. Without a panel, a tool that arms a
/// CurrentTool value is in use while CurrentTool holds it (suspended or not).
bool ShownInUse(int command);

/// Who ends a tool (the main window's tool panel, while it lives): its button up or item
/// unticked, what it holds let go, and a handle tool held meanwhile going on. UI thread only.
void SetEnder(std::function<void(const Tool&)> ender);

/// The tool of command, shown in use, ends by itself (a capture saved, the magnifier's right
/// click): through the panel as every end does. Without a panel its CurrentTool value goes.
void EndTool(int command);

/// Who gives a handle tool held meanwhile its presses again when no tool is armed (the main
/// window's tool panel, while it lives). UI thread only.
void SetResumer(std::function<void()> resume);

// The only writers of CurrentTool: a tool is taken, handed on, ended, suspended or resumed.
// The value keeps its meaning (a tool's number, negative while held), but nobody else sets it.

/// A tool taken arms its value; held (negative) while a mode holds every tool.
void ArmTool(int currentTool, bool held = false);
/// The tool armed hands its presses on (a measurement's first click to its drawing, a point
/// tool to its result) or ends: CurrentTool 0.
void Disarm();
/// Ends the tool armed with currentTool (its sign ignored); another tool armed meanwhile stays.
void DisarmIf(int currentTool);
/// The tool of command has acted and hands its presses on to a result that takes none (the
/// airway grown from its seed): its CurrentTool value goes and a handle tool held meanwhile
/// goes on, through the panel. It stays shown in use, with its result, until it ends.
void HandOnToResult(int command);
/// A mode button holds the tool armed: negative until ResumeArmed.
void HoldArmed();
/// The mode released: the tool armed goes on.
void ResumeArmed();
/// A drag of a cross marker or section holds the tool armed while it runs (the implant tool
/// stays with keepImplantTool); the value held, 0 when nothing was held. ResumeAfterDrag(held)
/// gives it back only if it is still the one held, so a tool chosen during the drag stays.
int HoldForDrag(bool keepImplantTool);
void ResumeAfterDrag(int held);

}  // namespace tooltable
