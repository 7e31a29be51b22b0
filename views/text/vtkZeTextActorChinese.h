#pragma once
// A 2D actor that draws one UTF-16 string over a view: the string is rasterised by
// vtkZeFreeTypeUtilities into an RGBA image, which is drawn as a texture on a rectangle
// placed by the actor's position coordinates. The texture goes through VTK's own 2D mapper,
// so no OpenGL state outside VTK's is touched and any profile VTK renders in will do.
//
// Scale modes: 0 the property's font size; 1 fitted to the box Position..Position2 (refitted
// only when the box changes by more than one pixel, the text property changes or the
// orientation changes; a new text alone keeps the fitted size); 2 scaled by the viewport.
#include <optional>
#include <string>

#include "vtkActor2D.h"
#include "vtkSmartPointer.h"

class vtkImageData;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper2D;
class vtkTextProperty;
class vtkTexture;
class vtkTransform;
class vtkZeFreeTypeUtilities;

class vtkZeTextActorChinese : public vtkActor2D {
 public:
  static vtkZeTextActorChinese* New();
  vtkTypeMacro(vtkZeTextActorChinese, vtkActor2D);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Copies Position2, MinimumSize, MaximumLineHeight, TextScaleMode and TextProperty from
  /// another vtkZeTextActorChinese (never the input), then the base's fields except the
  /// mapper: each actor keeps the mapper of its own rectangle.
  void ShallowCopy(vtkProp* prop) override;

  /// Only a vtkPolyDataMapper2D is taken; anything else is refused with an error.
  void SetMapper(vtkMapper2D* mapper) override;
  void SetMapper(vtkPolyDataMapper2D* mapper);

  /// Copies text (NUL-terminated UTF-16). Null is refused with an error; a text equal to
  /// the current one changes nothing and does not call Modified.
  void SetInput(const char16_t* text);
  /// The same for a wide string, converted to UTF-16.
  void SetInput(const std::wstring& text);
  /// The actor's own copy; null before the first SetInput.
  const char16_t* GetInput() const { return this->Input ? this->Input->c_str() : nullptr; }

  enum { TEXT_SCALE_MODE_NONE = 0, TEXT_SCALE_MODE_PROP = 1, TEXT_SCALE_MODE_VIEWPORT = 2 };

  vtkSetVector2Macro(MinimumSize, int);
  vtkGetVector2Macro(MinimumSize, int);
  vtkSetMacro(MaximumLineHeight, float);
  vtkGetMacro(MaximumLineHeight, float);
  vtkSetClampMacro(TextScaleMode, int, TEXT_SCALE_MODE_NONE, TEXT_SCALE_MODE_VIEWPORT);
  vtkGetMacro(TextScaleMode, int);
  vtkSetMacro(UseBorderAlign, vtkTypeBool);
  vtkGetMacro(UseBorderAlign, vtkTypeBool);
  vtkBooleanMacro(UseBorderAlign, vtkTypeBool);
  /// Rotation of the text in degrees.
  void SetOrientation(float orientation);
  vtkGetMacro(Orientation, float);

  /// Setting a property also copies it into the scaled property.
  virtual void SetTextProperty(vtkTextProperty* p);
  vtkGetObjectMacro(TextProperty, vtkTextProperty);
  /// The property actually drawn (font size from the scale mode).
  virtual vtkTextProperty* GetScaledTextProperty();
  virtual void SetTexture(vtkTexture* texture);
  vtkGetObjectMacro(Texture, vtkTexture);

  /// Exponent of the non-linear font scaling and the target size written into the property.
  virtual void SetNonLinearFontScale(double exponent, int targetSize);
  vtkGetMacro(FontScaleExponent, double);

  /// Sets the scaled property's font size for the viewport by the scale mode.
  virtual void ComputeScaledFont(vtkViewport* viewport);

  int RenderOpaqueGeometry(vtkViewport* viewport) override;
  int RenderOverlay(vtkViewport* viewport) override;
  int RenderTranslucentPolygonalGeometry(vtkViewport*) override { return 0; }
  vtkTypeBool HasTranslucentPolygonalGeometry() override { return 0; }
  void ReleaseGraphicsResources(vtkWindow* window) override;

 protected:
  vtkZeTextActorChinese();
  ~vtkZeTextActorChinese() override;

  /// Places the quad of the rendered text by the justification (or inside the box).
  virtual void ComputeRectangle(vtkViewport* viewport);
  /// 0..8 from the property's horizontal and vertical justification.
  int GetAlignmentPoint();
  void SpecifiedToDisplay(double* pos, vtkViewport* viewport, int coordinateSystem);

  int MinimumSize[2] = {10, 10};
  float MaximumLineHeight = 1.0f;
  double FontScaleExponent = 1.0;
  int TextScaleMode = TEXT_SCALE_MODE_NONE;
  float Orientation = 0.0f;
  vtkTypeBool UseBorderAlign = 0;
  vtkTextProperty* TextProperty = nullptr;  // counted reference
  vtkSmartPointer<vtkImageData> ImageData;
  vtkPolyDataMapper2D* PDMapper = nullptr;              // held by the base's Mapper
  vtkZeFreeTypeUtilities* FreeTypeUtilities = nullptr;  // shared, never released
  vtkTimeStamp BuildTime;
  vtkSmartPointer<vtkTransform> Transform;
  int LastSize[2] = {0, 0};
  int LastOrigin[2] = {0, 0};
  /// The text the font size was last fitted or checked against.
  std::u16string LastFittedInput;
  std::optional<std::u16string> Input;
  bool InputRendered = false;
  double FormerOrientation = 0.0;
  vtkSmartPointer<vtkTextProperty> ScaledTextProperty;
  vtkSmartPointer<vtkPolyData> Rectangle;
  vtkSmartPointer<vtkPoints> RectanglePoints;
  vtkTexture* Texture = nullptr;  // counted reference

 private:
  vtkZeTextActorChinese(const vtkZeTextActorChinese&) = delete;
  void operator=(const vtkZeTextActorChinese&) = delete;
};
