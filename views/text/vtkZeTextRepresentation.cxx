/*
 * Keeps a text actor and the border box around it in step. Changing the text or a text property
 * raises ModifiedEvent, which the observer routes to the two Execute methods, and both end in
 * CheckTextBoundary. Outside scale mode 1 that method measures the text, writes the size into
 * Position2Coordinate and lets UpdateWindowLocation place the box. BuildRepresentation copies the
 * box corners, as display pixels, into the actor's coordinates. In scale mode 1, the initial one,
 * the box keeps its size and the actor fits its font to it.
 */
#include "views/text/vtkZeTextRepresentation.h"

#include "platform/core/TextCodec.h"
#include "views/text/vtkZeTextActorChinese.h"
#include "views/text/vtkZeTextRepresentationObserver.h"

#include "vtkActor2D.h"
#include "vtkCommand.h"
#include "vtkFreeTypeTools.h"
#include "vtkObjectFactory.h"
#include "vtkPropCollection.h"
#include "vtkRenderer.h"
#include "vtkStdString.h"
#include "vtkTextProperty.h"

vtkStandardNewMacro(vtkZeTextRepresentation);

// The observer must exist and have its target before InitializeTextActor runs, because that call
// registers it with the actor and its property.
vtkZeTextRepresentation::vtkZeTextRepresentation() {
  this->Observer = vtkSmartPointer<vtkZeTextRepresentationObserver>::New();
  this->Observer->SetTarget(this);
  this->TextActor = vtkSmartPointer<vtkZeTextActorChinese>::New();
  this->InitializeTextActor();
  this->ShowBorder = BORDER_ACTIVE;
  this->BWActor->VisibilityOff();
  this->WindowLocation = AnyLocation;
}

// The observer is detached here while TextActor is still alive; the smart pointer members are
// released only after this body.
vtkZeTextRepresentation::~vtkZeTextRepresentation() {
  if (this->TextProperty) {
    this->TextProperty->RemoveObserver(this->Observer);
  }
  if (this->TextActor) {
    if (this->TextActor->GetTextProperty()) {
      this->TextActor->GetTextProperty()->RemoveObserver(this->Observer);
    }
    this->TextActor->RemoveObserver(this->Observer);
  }
  // Properties the actor used before may still hold the observer: it must not call back.
  this->Observer->SetTarget(nullptr);
}

vtkZeTextActorChinese* vtkZeTextRepresentation::GetTextActor() { return this->TextActor; }

void vtkZeTextRepresentation::SetText(const char16_t* text) {
  if (!this->TextActor) {
    vtkErrorMacro("No Text Actor present. Cannot set text.");
    return;
  }
  this->TextActor->SetInput(text);
}

void vtkZeTextRepresentation::SetText(const std::wstring& text) {
  // The converted string is a temporary that lives until the call returns, which is long enough
  // because the actor keeps its own copy.
  this->SetText(plat::WideToUtf16(text).c_str());
}

const char16_t* vtkZeTextRepresentation::GetText() {
  if (!this->TextActor) {
    vtkErrorMacro("No text actor present. No showing any text.");
    return nullptr;
  }
  // The result points into the actor's own string, so it must not be kept across a SetText that
  // changes the text.
  return this->TextActor->GetInput();
}

void vtkZeTextRepresentation::InitializeTextActor() {
  if (!this->TextActor) {
    return;
  }
  this->TextActor->SetTextScaleMode(vtkZeTextActorChinese::TEXT_SCALE_MODE_PROP);
  this->TextActor->SetMinimumSize(1, 1);
  this->TextActor->SetMaximumLineHeight(1.0f);
  this->TextActor->GetPositionCoordinate()->SetCoordinateSystemToDisplay();
  this->TextActor->GetPosition2Coordinate()->SetCoordinateSystemToDisplay();
  // VTK makes Position2 relative to Position by default. Without the reference it is an absolute
  // corner: a box from (100, 50) to (300, 90) takes (300, 90), where a relative value would end at
  // (400, 140).
  this->TextActor->GetPosition2Coordinate()->SetReferenceCoordinate(nullptr);
  this->TextActor->GetTextProperty()->SetJustificationToCentered();
  this->TextActor->GetTextProperty()->SetVerticalJustificationToCentered();
  this->TextActor->UseBorderAlignOn();

  this->TextProperty = this->TextActor->GetTextProperty();
  this->TextProperty->AddObserver(vtkCommand::ModifiedEvent, this->Observer);
  this->TextActor->AddObserver(vtkCommand::ModifiedEvent, this->Observer);
}

void vtkZeTextRepresentation::ExecuteTextActorModifiedEvent(vtkObject* caller, unsigned long event,
                                                            void*) {
  if (event != vtkCommand::ModifiedEvent || !caller || caller != this->TextActor) {
    return;
  }
  // SetTextProperty may have swapped the property. The new one has to be watched too, or later
  // font changes on it would not reach CheckTextBoundary. Comparing with TextProperty keeps the
  // observer from being added again at each event.
  if (this->TextProperty != this->TextActor->GetTextProperty() &&
      this->TextActor->GetTextProperty()) {
    this->TextActor->GetTextProperty()->AddObserver(vtkCommand::ModifiedEvent, this->Observer);
    this->TextProperty = this->TextActor->GetTextProperty();
  }
  this->CheckTextBoundary();
}

void vtkZeTextRepresentation::ExecuteTextPropertyModifiedEvent(vtkObject* caller,
                                                               unsigned long event, void*) {
  if (event != vtkCommand::ModifiedEvent || !vtkTextProperty::SafeDownCast(caller)) {
    return;
  }
  this->CheckTextBoundary();
}

void vtkZeTextRepresentation::CheckTextBoundary() {
  if (!this->Renderer || !this->TextActor ||
      this->TextActor->GetTextScaleMode() == vtkZeTextActorChinese::TEXT_SCALE_MODE_PROP) {
    return;
  }
  vtkFreeTypeTools* tools = vtkFreeTypeTools::GetInstance();
  if (!tools) {
    vtkErrorMacro(<< "Failed getting the FreeType utilities instance");
    return;
  }
  // Has to come first: the text is measured below with the scaled property that this call updates.
  this->TextActor->ComputeScaledFont(this->Renderer);

  const char16_t* text = this->GetText();
  if (!text || !text[0]) {
    return;
  }
  // Measured byte by byte in the legacy code page: VTK's tools decode UTF-8, so each byte
  // goes in as the character of the same code (0..255).
  const std::string ansi = plat::WideToAnsi(plat::Utf16ToWide(text));
  std::string bytesAsCharacters;
  // Codes 0x80 to 0xFF become two UTF-8 bytes: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
  // A character of two code page bytes is therefore measured as two characters.
  for (const unsigned char byte : ansi) {
    if (byte < 0x80) {
      bytesAsCharacters.push_back(static_cast<char>(byte));
    } else {
      bytesAsCharacters.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      bytesAsCharacters.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  // Starts as an inverted, empty box, so a call that leaves it untouched is rejected below. The
  // bounds are inclusive: 0 to 99 is 100 pixels, hence the + 1.
  int bbox[4] = {0, -1, 0, -1};
  if (!tools->GetBoundingBox(this->TextActor->GetScaledTextProperty(),
                             vtkStdString(bytesAsCharacters), 72, bbox) ||
      bbox[1] < bbox[0] || bbox[3] < bbox[2]) {
    return;
  }
  double textSize[2] = {static_cast<double>(bbox[1] - bbox[0] + 1),
                        static_cast<double>(bbox[3] - bbox[2] + 1)};
  this->Renderer->DisplayToNormalizedDisplay(textSize[0], textSize[1]);
  this->Renderer->NormalizedDisplayToViewport(textSize[0], textSize[1]);
  this->Renderer->ViewportToNormalizedViewport(textSize[0], textSize[1]);

  const double* position2 = this->Position2Coordinate->GetValue();
  // RenderOpaqueGeometry comes here at each pass; without this test each pass would call Modified.
  if (position2[0] != textSize[0] || position2[1] != textSize[1]) {
    this->Position2Coordinate->SetValue(textSize[0], textSize[1], 0.0);
    this->Modified();
  }
  // Runs even when the size is unchanged, because SetWindowLocation relies on it to move the box.
  if (this->WindowLocation != AnyLocation) {
    this->UpdateWindowLocation();
  }
}

void vtkZeTextRepresentation::SetWindowLocation(int location) {
  if (this->WindowLocation == location) {
    return;
  }
  this->WindowLocation = location;
  // In scale mode 1, without a renderer or without text this returns early, and the new location
  // is stored without moving the box.
  this->CheckTextBoundary();
  this->Modified();
}

void vtkZeTextRepresentation::SetPosition(double x, double y) {
  const double* position = this->PositionCoordinate->GetValue();
  if (position[0] == x && position[1] == y) {
    return;
  }
  this->PositionCoordinate->SetValue(x, y);
  this->Modified();
}

// Sizes and positions are fractions of the viewport. With w = 0.2 and h = 0.1, UpperRightCorner
// gives (0.79, 0.89) and LowerCenter gives (0.4, 0.01). AnyLocation keeps the position.
void vtkZeTextRepresentation::UpdateWindowLocation() {
  const double* size = this->Position2Coordinate->GetValue();
  const double w = size[0];
  const double h = size[1];
  switch (this->WindowLocation) {
    case LowerLeftCorner: this->SetPosition(0.01, 0.01); break;
    case LowerRightCorner: this->SetPosition(0.99 - w, 0.01); break;
    case LowerCenter: this->SetPosition((1 - w) / 2.0, 0.01); break;
    case UpperLeftCorner: this->SetPosition(0.01, 0.99 - h); break;
    case UpperRightCorner: this->SetPosition(0.99 - w, 0.99 - h); break;
    case UpperCenter: this->SetPosition((1 - w) / 2.0, 0.99 - h); break;
    default: break;
  }
}

void vtkZeTextRepresentation::BuildRepresentation() {
  if (this->Renderer && this->TextActor) {
    const int* p1 = this->PositionCoordinate->GetComputedDisplayValue(this->Renderer);
    // Copied because GetComputedDisplayValue returns a pointer to storage inside the coordinate,
    // which a later evaluation may overwrite.
    const int pos1[2] = {p1[0], p1[1]};
    const int* pos2 = this->Position2Coordinate->GetComputedDisplayValue(this->Renderer);
    this->TextActor->GetPositionCoordinate()->SetValue(pos1[0], pos1[1]);
    this->TextActor->GetPosition2Coordinate()->SetValue(pos2[0], pos2[1]);
  }
  this->Superclass::BuildRepresentation();
}

void vtkZeTextRepresentation::GetActors2D(vtkPropCollection* props) {
  props->AddItem(this->TextActor);
  this->Superclass::GetActors2D(props);
}

void vtkZeTextRepresentation::ReleaseGraphicsResources(vtkWindow* window) {
  this->TextActor->ReleaseGraphicsResources(window);
  this->Superclass::ReleaseGraphicsResources(window);
}

int vtkZeTextRepresentation::RenderOverlay(vtkViewport* viewport) {
  int count = this->Superclass::RenderOverlay(viewport);
  count += this->TextActor->RenderOverlay(viewport);
  return count;
}

int vtkZeTextRepresentation::RenderOpaqueGeometry(vtkViewport* viewport) {
  // The viewport may have been resized since the last event, which changes the text's share of it,
  // so the box is measured again before drawing.
  this->CheckTextBoundary();
  int count = this->Superclass::RenderOpaqueGeometry(viewport);
  count += this->TextActor->RenderOpaqueGeometry(viewport);
  return count;
}

int vtkZeTextRepresentation::RenderTranslucentPolygonalGeometry(vtkViewport* viewport) {
  int count = this->Superclass::RenderTranslucentPolygonalGeometry(viewport);
  count += this->TextActor->RenderTranslucentPolygonalGeometry(viewport);
  return count;
}

vtkTypeBool vtkZeTextRepresentation::HasTranslucentPolygonalGeometry() {
  return this->Superclass::HasTranslucentPolygonalGeometry() |
         this->TextActor->HasTranslucentPolygonalGeometry();
}

void vtkZeTextRepresentation::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Text Actor: " << this->TextActor << "\n";
}
