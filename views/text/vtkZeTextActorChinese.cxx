/*
 * Draws a UTF-16 string as a 2D overlay by rendering it into an image, using that image as a
 * texture and mapping it onto one quad. In RenderOpaqueGeometry, ComputeScaledFont first settles
 * the font size; then, if anything is newer than BuildTime, RenderString fills the image and
 * ComputeRectangle places the quad. RenderOverlay afterwards only binds the texture and lets the
 * base class draw, so it depends on the opaque pass having run first. TextProperty holds what the
 * caller asks for, while ScaledTextProperty is the derived copy that is actually drawn.
 */
#include "views/text/vtkZeTextActorChinese.h"

#include <cmath>

#include "platform/core/TextCodec.h"
#include "views/text/vtkZeFreeTypeUtilities.h"

#include "vtkCellArray.h"
#include "vtkFloatArray.h"
#include "vtkImageData.h"
#include "vtkInformation.h"
#include "vtkMapper2D.h"
#include "vtkMath.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkPolyDataMapper2D.h"
#include "vtkRenderer.h"
#include "vtkTextProperty.h"
#include "vtkTexture.h"
#include "vtkTransform.h"
#include "vtkViewport.h"
#include "vtkWindow.h"

vtkStandardNewMacro(vtkZeTextActorChinese);
vtkCxxSetObjectMacro(vtkZeTextActorChinese, Texture, vtkTexture);

// Builds the pipeline in dependency order: the mapper is given Rectangle and the texture is given
// ImageData, so both must exist before SetMapper and SetTexture run. The quad has a cell but no
// points until ComputeRectangle adds them.
vtkZeTextActorChinese::vtkZeTextActorChinese() {
  this->PositionCoordinate->SetCoordinateSystemToViewport();

  // One quad; its corners are computed when the text is rendered.
  this->Rectangle = vtkSmartPointer<vtkPolyData>::New();
  this->RectanglePoints = vtkSmartPointer<vtkPoints>::New();
  this->Rectangle->SetPoints(this->RectanglePoints);
  vtkNew<vtkCellArray> polys;
  polys->InsertNextCell(4);
  for (vtkIdType i = 0; i < 4; ++i) {
    polys->InsertCellPoint(i);
  }
  this->Rectangle->SetPolys(polys);
  vtkNew<vtkFloatArray> tcoords;
  tcoords->SetNumberOfComponents(2);
  tcoords->SetNumberOfTuples(4);
  // Corner order is lower left, upper left, upper right, lower right. ComputeRectangle writes its
  // points and new texture coordinates in the same order; changing one alone would twist or mirror
  // the text.
  const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    tcoords->SetTypedTuple(i, corners[i]);
  }
  this->Rectangle->GetPointData()->SetTCoords(tcoords);

  this->ImageData = vtkSmartPointer<vtkImageData>::New();
  vtkNew<vtkTexture> texture;
  texture->SetInputData(this->ImageData);
  this->SetTexture(texture);

  vtkNew<vtkPolyDataMapper2D> mapper;
  this->SetMapper(mapper.GetPointer());

  // Made now rather than at the first render, so that it does not look like a change then
  // (the keys carry the texture unit to the mapper).
  this->GetProperty();
  vtkNew<vtkInformation> keys;
  this->SetPropertyKeys(keys);
  // Assigned directly because New already supplies the one reference this actor holds.
  // SetTextProperty would register a second one, and would also copy into ScaledTextProperty,
  // which does not exist yet.
  this->TextProperty = vtkTextProperty::New();
  this->ScaledTextProperty = vtkSmartPointer<vtkTextProperty>::New();
  this->Transform = vtkSmartPointer<vtkTransform>::New();

  this->FreeTypeUtilities = vtkZeFreeTypeUtilities::GetInstance();
  if (!this->FreeTypeUtilities) {
    vtkErrorMacro(<< "Failed getting the FreeType utilities instance");
  }
}

// Both setters drop the reference held here when given null; for the text property that is the one
// from New or from a later Register.
vtkZeTextActorChinese::~vtkZeTextActorChinese() {
  this->SetTextProperty(nullptr);
  this->SetTexture(nullptr);
}

// The property the image is really drawn with. ComputeScaledFont overwrites it whenever
// TextProperty is newer, so lasting changes belong in TextProperty.
vtkTextProperty* vtkZeTextActorChinese::GetScaledTextProperty() { return this->ScaledTextProperty; }

// Sets how strongly the computed size counts against the requested one: the sizes are blended as
// computed^exponent * requested^(1 - exponent). An exponent of 1 takes the computed size alone, 0
// the requested size alone.
void vtkZeTextActorChinese::SetNonLinearFontScale(double exponent, int targetSize) {
  if (!this->TextProperty ||
      (this->FontScaleExponent == exponent && this->TextProperty->GetFontSize() == targetSize)) {
    return;
  }
  this->FontScaleExponent = exponent;
  this->TextProperty->SetFontSize(targetSize);
  this->Modified();
}

// Points the mapper at this actor's own quad, so a mapper shared between two actors would draw the
// quad of whichever set it last. Null is accepted and leaves no mapper to feed.
void vtkZeTextActorChinese::SetMapper(vtkPolyDataMapper2D* mapper) {
  this->PDMapper = mapper;
  this->vtkActor2D::SetMapper(mapper);
  if (mapper) {
    mapper->SetInputData(this->Rectangle);
  }
}

// Accepts the general mapper type of the base class but passes on only polydata mappers, as the
// quad is polydata. Null and other types report an error and leave the present mapper in place.
void vtkZeTextActorChinese::SetMapper(vtkMapper2D* mapper) {
  if (mapper && mapper->IsA("vtkPolyDataMapper2D")) {
    this->SetMapper(static_cast<vtkPolyDataMapper2D*>(mapper));
  } else {
    vtkErrorMacro(<< "Must use a vtkPolyDataMapper2D with this class");
  }
}

void vtkZeTextActorChinese::SetInput(const char16_t* text) {
  if (!text) {
    vtkErrorMacro(<< "vtkZeTextActorChinese::SetInput was passed an uninitialized string");
    return;
  }
  // Setting the same text again is free: the image stays valid and no modification time moves, so
  // callers may do it every frame.
  if (this->Input && *this->Input == text) {
    return;
  }
  this->Input = std::u16string(text);
  // Until the opaque pass has drawn the new text, this flag keeps RenderOverlay from showing the
  // old image.
  this->InputRendered = false;
  this->Modified();
}

// The converted string lives until the call ends, which is enough because the pointer overload
// makes its own copy. Text after an embedded NUL is lost, since that overload reads up to the
// first one.
void vtkZeTextActorChinese::SetInput(const std::wstring& text) {
  this->SetInput(plat::WideToUtf16(text).c_str());
}

// Shares the caller's property by reference rather than copying it, so later edits to it are
// noticed through its modification time. The scaled copy is refreshed at once; with null it keeps
// its last values and RenderOpaqueGeometry draws nothing new.
void vtkZeTextActorChinese::SetTextProperty(vtkTextProperty* p) {
  if (this->TextProperty == p) {
    return;
  }
  if (this->TextProperty) {
    this->TextProperty->UnRegister(this);
    this->TextProperty = nullptr;
  }
  this->TextProperty = p;
  if (this->TextProperty) {
    this->TextProperty->Register(this);
    this->ScaledTextProperty->ShallowCopy(this->TextProperty);
  }
  this->Modified();
}

// Copies as much as the type of prop allows: text settings from another actor of this class,
// layer, property and positions from any 2D actor, and the vtkProp part in each case. The text
// itself is not taken over, and the text property becomes shared.
void vtkZeTextActorChinese::ShallowCopy(vtkProp* prop) {
  if (auto* other = vtkZeTextActorChinese::SafeDownCast(prop)) {
    this->SetPosition2(other->GetPosition2());
    this->SetMinimumSize(other->GetMinimumSize());
    this->SetMaximumLineHeight(other->GetMaximumLineHeight());
    this->SetTextScaleMode(other->GetTextScaleMode());
    this->SetTextProperty(other->GetTextProperty());
  }
  // The base class would also take the other actor's mapper and point it at this actor's
  // rectangle, so the other actor would draw this one's quad: each keeps its own mapper.
  if (auto* actor = vtkActor2D::SafeDownCast(prop)) {
    this->SetLayerNumber(actor->GetLayerNumber());
    this->SetProperty(actor->GetProperty());
    this->SetPosition(actor->GetPosition());
    this->SetPosition2(actor->GetPosition2());
  }
  this->vtkProp::ShallowCopy(prop);
}

void vtkZeTextActorChinese::ReleaseGraphicsResources(vtkWindow* window) {
  this->vtkActor2D::ReleaseGraphicsResources(window);
  if (this->Texture) {
    this->Texture->ReleaseGraphicsResources(window);
  }
}

int vtkZeTextActorChinese::RenderOverlay(vtkViewport* viewport) {
  // The text lives in the texture: without one, or with an image that an empty first text
  // left without pixels, there is nothing to show.
  if (!this->Input || !this->InputRendered || !this->Texture ||
      !this->ImageData->GetPointData()->GetScalars()) {
    return 0;
  }
  // The 2D mapper samples the texture unit named in the property keys.
  auto* renderer = vtkRenderer::SafeDownCast(viewport);
  vtkInformation* info = this->GetPropertyKeys();
  if (this->Texture && renderer) {
    this->Texture->Render(renderer);
    if (!info) {
      vtkNew<vtkInformation> keys;
      this->SetPropertyKeys(keys);
      info = keys;
    }
    // The unit is only meaningful while the texture is bound, so it is set after Texture->Render
    // and removed again after the draw. A key left behind would make a later draw sample whatever
    // that unit then holds.
    info->Set(vtkProp::GeneralTextureUnit(), this->Texture->GetTextureUnit());
  }
  const int result = this->vtkActor2D::RenderOverlay(viewport);
  if (this->Texture && renderer) {
    this->Texture->PostRender(renderer);
    info->Remove(vtkProp::GeneralTextureUnit());
  }
  return result;
}

// Rebuilds image and quad when needed. The font must be computed before the time check, because a
// changed size shows up there only as a newer ScaledTextProperty.
int vtkZeTextActorChinese::RenderOpaqueGeometry(vtkViewport* viewport) {
  if (!this->Input) {
    return 0;
  }
  const int* viewportSize = viewport->GetSize();
  // (0, 0) is a viewport not ready to render; a side of 1 divides by zero below.
  if ((viewportSize[0] == 0 && viewportSize[1] == 0) || viewportSize[0] == 1 ||
      viewportSize[1] == 1) {
    return 0;
  }
  if (!this->FreeTypeUtilities || !this->TextProperty) {
    return 0;
  }
  this->ComputeScaledFont(viewport);

  if (this->ScaledTextProperty->GetMTime() > this->BuildTime || !this->InputRendered ||
      this->GetMTime() > this->BuildTime) {
    // On failure neither InputRendered nor BuildTime is touched, so the next pass tries again.
    if (!this->FreeTypeUtilities->RenderString(this->ScaledTextProperty, this->Input->c_str(),
                                               this->ImageData)) {
      vtkErrorMacro(<< "Failed rendering text to buffer");
      return 0;
    }
    // Needs the image just drawn: its power-of-two sides are the divisor for the texture
    // coordinates.
    this->ComputeRectangle(viewport);
    this->ImageData->Modified();
    if (this->Texture) {
      this->Texture->SetInputData(this->ImageData);
      this->Texture->Modified();
    }
    this->InputRendered = true;
    // Stamped last, so that changes made earlier in this pass, such as the font size the fit
    // writes into TextProperty, count as older and do not cause another rebuild.
    this->BuildTime.Modified();
  }
  return this->vtkActor2D::RenderOpaqueGeometry(viewport);
}

// The angle, in degrees, turns the quad and not the pixels of the image. Modified makes the next
// pass rebuild the quad, and in prop mode the difference from FormerOrientation also refits the
// font.
void vtkZeTextActorChinese::SetOrientation(float orientation) {
  if (this->Orientation == orientation) {
    return;
  }
  this->Modified();
  this->Orientation = orientation;
}

// Packs the justification into one number, column + 3 * row, counted from the lower left. Centred
// at the top gives 1 + 6 = 7, which ComputeRectangle splits back into 7 % 3 = 1 and 7 / 3 = 2. An
// unknown value is reported and counts as left or bottom.
int vtkZeTextActorChinese::GetAlignmentPoint() {
  if (!this->TextProperty) {
    return 0;
  }
  int code = 0;
  switch (this->TextProperty->GetJustification()) {
    case VTK_TEXT_LEFT: code = 0; break;
    case VTK_TEXT_CENTERED: code = 1; break;
    case VTK_TEXT_RIGHT: code = 2; break;
    default: vtkErrorMacro(<< "Unknown justifaction code.");
  }
  switch (this->TextProperty->GetVerticalJustification()) {
    case VTK_TEXT_BOTTOM: break;
    case VTK_TEXT_CENTERED: code += 3; break;
    case VTK_TEXT_TOP: code += 6; break;
    default: vtkErrorMacro(<< "Unknown justifaction code.");
  }
  return code;
}

// Brings ScaledTextProperty up to date for the current scale mode. The copy comes first because it
// also overwrites the font size, which the mode then sets.
void vtkZeTextActorChinese::ComputeScaledFont(vtkViewport* viewport) {
  if (this->TextProperty && this->ScaledTextProperty->GetMTime() < this->TextProperty->GetMTime()) {
    this->ScaledTextProperty->ShallowCopy(this->TextProperty);
  }

  if (this->TextScaleMode == TEXT_SCALE_MODE_NONE) {
    if (this->TextProperty) {
      this->ScaledTextProperty->SetFontSize(this->TextProperty->GetFontSize());
    }
    return;
  }

  if (!this->TextProperty) {
    return;
  }
  if (this->TextScaleMode == TEXT_SCALE_MODE_VIEWPORT) {
    if (viewport->GetMTime() > this->BuildTime ||
        (viewport->GetVTKWindow() && viewport->GetVTKWindow()->GetMTime() > this->BuildTime) ||
        (this->TextProperty && this->TextProperty->GetMTime() > this->BuildTime)) {
      // The property's size is meant for a 6 inch wide view at 72 dpi.
      const int* size = viewport->GetSize();
      const double longSide = std::max(size[0], size[1]);
      const double requested = this->TextProperty->GetFontSize();
      // With a requested size of 12 and a long side of 864 pixels the target is 12 * 864 / 432 =
      // 24. Exponent 1 gives 24; exponent 0.5 gives the square root of 24 * 12, cut to 16.
      const double target = requested * longSide / (6 * 72);
      const int scaled = static_cast<int>(std::pow(target, this->FontScaleExponent) *
                                          std::pow(requested, 1.0 - this->FontScaleExponent));
      this->ScaledTextProperty->SetFontSize(scaled);
    }
    return;
  }

  if (this->TextScaleMode == TEXT_SCALE_MODE_PROP) {
    const int* point1 = this->PositionCoordinate->GetComputedViewportValue(viewport);
    // Copied at once because the returned pointer refers to the coordinate's own buffer, which a
    // later evaluation may rewrite.
    const int origin[2] = {point1[0], point1[1]};
    const int* point2 = this->Position2Coordinate->GetComputedViewportValue(viewport);
    int size[2] = {point2[0] - origin[0], point2[1] - origin[1]};

    bool positionsChanged = false;
    if (viewport->GetMTime() > this->BuildTime ||
        (viewport->GetVTKWindow() && viewport->GetVTKWindow()->GetMTime() > this->BuildTime)) {
      positionsChanged = this->LastSize[0] != size[0] || this->LastSize[1] != size[1] ||
                         this->LastOrigin[0] != origin[0] || this->LastOrigin[1] != origin[1];
    }
    bool orientationChanged = false;
    if (this->FormerOrientation != this->Orientation) {
      this->Transform->Identity();
      this->Transform->RotateZ(this->Orientation);
      this->FormerOrientation = this->Orientation;
      orientationChanged = true;
    }
    const bool mapperNewer = this->Mapper && this->Mapper->GetMTime() > this->BuildTime;
    const bool propertyNewer =
        this->TextProperty && this->TextProperty->GetMTime() > this->BuildTime;
    // A new text gets past this test because SetInput calls Modified, which makes the actor newer
    // than BuildTime.
    if (!positionsChanged && !orientationChanged && this->GetMTime() <= this->BuildTime &&
        !mapperNewer && !propertyNewer) {
      return;
    }
    this->LastOrigin[0] = origin[0];
    this->LastOrigin[1] = origin[1];

    // An empty text draws nothing and fixes no size: the next text is fitted afresh.
    if (!this->Input || this->Input->empty()) {
      this->ScaledTextProperty->SetFontSize(0);
      // A side of -1 differs by more than one pixel from any box side of 1 or more, which is what
      // forces the refit for the next text.
      this->LastSize[0] = -1;
      this->LastSize[1] = -1;
      return;
    }

    // A new text alone keeps the fitted size: only a box change of more than one pixel,
    // a newer mapper or property, or a new orientation refits.
    const bool sizeChanged =
        std::abs(this->LastSize[0] - size[0]) > 1 || std::abs(this->LastSize[1] - size[1]) > 1;
    // A longer text ("VR" -> "CAD") must not run out of the box, though: it may only shrink.
    const bool refit = mapperNewer || propertyNewer || sizeChanged || orientationChanged;
    const bool newText = *this->Input != this->LastFittedInput;
    if (refit || newText) {
      this->LastFittedInput = *this->Input;
      // The real box is kept apart from the enlarged one, since the next pass compares real sizes.
      // With a minimum of 10 and a box side of 4, recording 10 would look like a change of 6 and
      // refit on every pass.
      const int boxSize[2] = {size[0], size[1]};
      size[0] = std::max(size[0], this->MinimumSize[0]);
      size[1] = std::max(size[1], this->MinimumSize[1]);
      // MaximumLineHeight is a fraction of the box height: 0.5 with a height of 80 limits the text
      // to 40 pixels.
      const int maxHeight = static_cast<int>(this->MaximumLineHeight * size[1]);
      // The search leaves its result in the property it is given: a new text alone only
      // probes a copy, so the property (and the copy made from it) keep the fitted size.
      vtkNew<vtkTextProperty> probe;
      if (!refit) probe->ShallowCopy(this->TextProperty);
      const int fitted = this->FreeTypeUtilities->GetConstrainedFontSize(
          this->Input->c_str(), refit ? this->TextProperty : probe.GetPointer(),
          this->Orientation, size[0], std::min(size[1], maxHeight));
      const int scaled =
          static_cast<int>(std::pow(static_cast<double>(fitted), this->FontScaleExponent) *
                           std::pow(static_cast<double>(this->TextProperty->GetFontSize()),
                                    1.0 - this->FontScaleExponent));
      if (refit) {
        // Only a refit records the box, so small steps add up against the last fitted one: from
        // 100, a side of 101 is tolerated but 102 refits.
        this->LastSize[0] = boxSize[0];
        this->LastSize[1] = boxSize[1];
        this->ScaledTextProperty->SetFontSize(scaled);
      } else if (scaled < this->ScaledTextProperty->GetFontSize()) {
        // If the drawn size is 30 and the new text gives 20, the size drops to 20. Going back to
        // the shorter text does not raise it again; that takes a refit.
        this->ScaledTextProperty->SetFontSize(scaled);
      }
    }
    return;
  }

  vtkWarningMacro(<< "Unknown text scaling mode: " << this->TextScaleMode);
}

// Places the quad relative to the actor's position: measures the text, picks the used part of the
// image, justifies, then rotates. Without drawable pixels dims stay 0 and the quad collapses to a
// single point.
void vtkZeTextActorChinese::ComputeRectangle(vtkViewport* viewport) {
  int dims[2] = {0, 0};
  this->RectanglePoints->Reset();
  if (this->ImageData) {
    int imageDims[3];
    this->ImageData->GetDimensions(imageDims);
    int bbox[4];
    this->FreeTypeUtilities->GetBoundingBox(this->ScaledTextProperty,
                                            this->Input ? this->Input->c_str() : nullptr, bbox);
    if (vtkZeFreeTypeUtilities::IsBoundingBoxValid(bbox) && imageDims[0] > 0 && imageDims[1] > 0) {
      // The box limits are inclusive, hence the + 1: pixels 0 to 99 are 100 wide. In an image 128
      // wide that gives u = 100 / 128, about 0.78.
      dims[0] = bbox[1] - bbox[0] + 1;
      dims[1] = bbox[3] - bbox[2] + 1;
      // Only the part of the power-of-two image that holds the text is mapped.
      auto* tcoords = vtkFloatArray::SafeDownCast(this->Rectangle->GetPointData()->GetTCoords());
      const float u = static_cast<float>(dims[0]) / imageDims[0];
      const float v = static_cast<float>(dims[1]) / imageDims[1];
      const float corners[4][2] = {{0, 0}, {0, v}, {u, v}, {u, 0}};
      for (int i = 0; i < 4; ++i) {
        tcoords->SetTypedTuple(i, corners[i]);
      }
      tcoords->Modified();
    }
  }

  const double radians = vtkMath::RadiansFromDegrees(static_cast<double>(this->Orientation));
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  double xo = 0.0;
  double yo = 0.0;
  if (this->TextScaleMode == TEXT_SCALE_MODE_PROP || this->UseBorderAlign) {
    // Justified inside the box from Position to Position2.
    double position1[3];
    double position2[3];
    this->PositionCoordinate->GetValue(position1);
    this->Position2Coordinate->GetValue(position2);
    this->SpecifiedToDisplay(position1, viewport, this->PositionCoordinate->GetCoordinateSystem());
    this->SpecifiedToDisplay(position2, viewport, this->Position2Coordinate->GetCoordinateSystem());
    const double maxWidth = position2[0] - position1[0];
    const double maxHeight = position2[1] - position1[1];
    const int alignment = this->GetAlignmentPoint();
    if (alignment < 0 || alignment > 8) {
      vtkErrorMacro(<< "Bad alignment point value.");
    }
    const int column = alignment % 3;
    const int row = alignment / 3;
    // For a box 200 wide and text 100 wide, xo is 0 for left, 50 for centred and 100 for right.
    xo = column == 1 ? (maxWidth - dims[0]) * 0.5 : column == 2 ? maxWidth - dims[0] : 0.0;
    yo = row == 1 ? (maxHeight - dims[1]) * 0.5 : row == 2 ? maxHeight - dims[1] : 0.0;
    const double offset = this->TextProperty->GetLineOffset();
    // The line offset may not push the text out of the box. With height 40, text 20 and yo 20, an
    // offset of 5 leaves yo at 20 and one of -30 stops at 0. Text taller than the box is aligned
    // to its top edge when this first test applies.
    if (yo + offset + dims[1] > maxHeight) {
      yo = maxHeight - dims[1];
    } else if (yo + offset < 0) {
      yo = 0;
    } else {
      yo += offset;
    }
  } else {
    // Without a box the position itself is the anchor, so text 100 wide starts at 0, -50 or -100.
    // The line offset is not limited here.
    const int alignment = this->GetAlignmentPoint();
    if (alignment < 0 || alignment > 8) {
      vtkErrorMacro(<< "Bad alignment point value.");
    }
    const int column = alignment % 3;
    const int row = alignment / 3;
    xo = column == 1 ? -dims[0] * 0.5 : column == 2 ? -dims[0] : 0.0;
    yo = row == 1 ? -dims[1] * 0.5 : row == 2 ? -dims[1] : 0.0;
    yo += this->TextProperty->GetLineOffset();
  }

  const double corners[4][2] = {
      {xo, yo}, {xo, yo + dims[1]}, {xo + dims[0], yo + dims[1]}, {xo + dims[0], yo}};
  for (const auto& corner : corners) {
    // Rotates each corner anticlockwise about the actor's position after justification, so the
    // anchor stays fixed. At 90 degrees the corner (100, 0) moves to (0, 100).
    this->RectanglePoints->InsertNextPoint(c * corner[0] - s * corner[1],
                                           s * corner[0] + c * corner[1], 0.0);
  }
  this->RectanglePoints->Modified();
  this->Rectangle->Modified();
}

// Converts pos in place. Each case does one step and falls through to the next, so a value enters
// at its own system and runs down to display pixels; a viewport value takes just the last two
// steps. The order of the cases is therefore part of the logic.
void vtkZeTextActorChinese::SpecifiedToDisplay(double* pos, vtkViewport* viewport, int system) {
  switch (system) {
    case VTK_WORLD: viewport->WorldToView(pos[0], pos[1], pos[2]); VTK_FALLTHROUGH;
    case VTK_VIEW: viewport->ViewToNormalizedViewport(pos[0], pos[1], pos[2]); VTK_FALLTHROUGH;
    case VTK_NORMALIZED_VIEWPORT:
      viewport->NormalizedViewportToViewport(pos[0], pos[1]);
      VTK_FALLTHROUGH;
    case VTK_VIEWPORT: viewport->ViewportToNormalizedDisplay(pos[0], pos[1]); VTK_FALLTHROUGH;
    case VTK_NORMALIZED_DISPLAY:
      viewport->NormalizedDisplayToDisplay(pos[0], pos[1]);
      VTK_FALLTHROUGH;
    case VTK_DISPLAY: break;
  }
}

void vtkZeTextActorChinese::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  if (this->TextProperty) {
    os << indent << "Text Property:\n";
    this->TextProperty->PrintSelf(os, indent.GetNextIndent());
  } else {
    os << indent << "Text Property: (none)\n";
  }
  os << indent << "Scaled Text Property:\n";
  this->ScaledTextProperty->PrintSelf(os, indent.GetNextIndent());
  os << indent << "MaximumLineHeight: " << this->MaximumLineHeight << endl;
  os << indent << "MinimumSize: " << this->MinimumSize[0] << " " << this->MinimumSize[1] << endl;
  os << indent << "TextScaleMode: " << this->TextScaleMode << endl;
  os << indent << "Orientation: " << this->Orientation << endl;
  os << indent << "FontScaleExponent: " << this->FontScaleExponent << endl;
  os << indent << "Texture: " << this->Texture << "\n";
  os << indent << "UseBorderAlign: " << this->UseBorderAlign << "\n";
}
