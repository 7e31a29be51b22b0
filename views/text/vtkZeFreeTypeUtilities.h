#pragma once
// The one process-wide object that measures and rasterises the overlay text (UTF-16) with
// FreeType. All text is drawn from one TrueType file, which start-up chooses by the interface
// language (Configure) and which is kept for the run; characters that file lacks come from a
// CJK fallback font when one is installed, else they are the font's glyph 0. FTGL pixmap fonts of
// the same file give the line metrics; they are only measured, never drawn, so no OpenGL state is
// touched.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vtkObject.h"
#include "vtkSmartPointer.h"

class vtkImageData;
class vtkTextProperty;
class FTFont;

struct FT_FaceRec_;
typedef struct FT_FaceRec_* FT_Face;
struct FT_GlyphRec_;
typedef struct FT_GlyphRec_* FT_Glyph;
struct FT_BitmapGlyphRec_;

class vtkZeFreeTypeUtilities;

/// Clears the instance pointer at exit without deleting the instance.
class vtkZeFreeTypeUtilitiesCleanup {
 public:
  vtkZeFreeTypeUtilitiesCleanup() = default;
  ~vtkZeFreeTypeUtilitiesCleanup();
};

class vtkZeFreeTypeUtilities : public vtkObject {
 public:
  vtkTypeMacro(vtkZeFreeTypeUtilities, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The instance, made at the first call (object factory name "vtkZeFreeTypeUtilities",
  /// else directly); adds no reference.
  static vtkZeFreeTypeUtilities* GetInstance();
  /// GetInstance plus one reference.
  static vtkZeFreeTypeUtilities* New();

  /// Chooses the font file (UTF-8 path; empty: none) all text is drawn with, and its CJK
  /// fallback. Start-up calls it once with DefaultFontFile of the interface language, before
  /// or after the instance exists; a later call (tests) drops the faces and fonts cached for
  /// the old file. Without any call the file is DefaultFontFile(1).
  static void Configure(const std::string& fontFilePath);
  /// The font of an interface language: "simfang.ttf" for index 0, "arial.ttf" for any other,
  /// from the install root's Fonts folder or Debian's stand-in; empty when none is installed.
  static std::string DefaultFontFile(int languageIndex);

  vtkSetClampMacro(MaximumNumberOfFaces, unsigned int, 1, VTK_UNSIGNED_INT_MAX);
  vtkGetMacro(MaximumNumberOfFaces, unsigned int);
  vtkSetClampMacro(MaximumNumberOfSizes, unsigned int, 1, VTK_UNSIGNED_INT_MAX);
  vtkGetMacro(MaximumNumberOfSizes, unsigned int);
  vtkSetClampMacro(MaximumNumberOfBytes, unsigned int, 1, VTK_UNSIGNED_INT_MAX);
  vtkGetMacro(MaximumNumberOfBytes, unsigned int);

  /// Draws text (NUL-terminated UTF-16) into data, (re)allocated as unsigned char RGBA with
  /// power-of-two sides and cleared: the shadow first when the property has one, then the
  /// text. Returns 1 when drawn, 0 on a wrong argument or a missing face.
  int RenderString(vtkTextProperty* tprop, const char16_t* text, vtkImageData* data);

  /// bbox = xmin, xmax, ymin, ymax of the pixels drawn from pen (0, 0), with kerning, line
  /// breaks, justification and the shadow offset. Returns 1 on success, 0 on failure.
  int GetBoundingBox(vtkTextProperty* tprop, const char16_t* text, int bbox[4]);
  /// False while bbox still holds the initial extremes (nothing would be drawn).
  static bool IsBoundingBoxValid(const int bbox[4]);

  /// Largest font size (0..100) at which text, rotated by orientationDegrees, fits
  /// targetWidth x targetHeight pixels; also set on tprop. 0 for a 0 x 0 target and for an
  /// empty text (tprop then stays as it is).
  int GetConstrainedFontSize(const char16_t* text, vtkTextProperty* tprop,
                             double orientationDegrees, int targetWidth, int targetHeight);

  /// Line metrics: width = widest line's advance, height = lines x sample line height,
  /// descent = the sample's descender. Width and height -1 when no font could be opened.
  void GetWidthHeightDescent(const char16_t* text, vtkTextProperty* tprop, int* width, int* height,
                             float* descent);

  /// Full path (UTF-8) of the font file all text is drawn with; empty when none exists.
  const std::string& GetFontFilePath() const { return this->FontFilePath; }
  /// Font that supplies the characters the main file lacks; empty when none.
  const std::string& GetFallbackFontFilePath() const { return this->FallbackFontFilePath; }

  /// One cached FTGL font: the request it was made for, the fonts and the sample metrics.
  struct Entry {
    Entry();
    ~Entry();
    vtkSmartPointer<vtkTextProperty> TextProperty;  ///< shallow copy of the request
    std::unique_ptr<FTFont> Font;                   ///< FTGL pixmap font of FontFilePath
    std::unique_ptr<FTFont> FallbackFont;           ///< of FallbackFontFilePath, opened when needed
    bool FallbackFontTried = false;
    float LargestAscender = -1;   ///< upper y of the sample text; -1 until measured
    float LargestDescender = -1;  ///< lower y of the sample text; -1 until measured
    bool SampleMeasured = false;
  };
  static constexpr int kCacheCapacity = 150;

  /// The cached FTGL font for tprop (most recently used first); made on a miss, the last
  /// entry giving way when all are in use. Null without tprop or when the font file cannot
  /// be opened.
  Entry* GetFont(vtkTextProperty* tprop, double overrideColor[3] = nullptr);
  int GetNumberOfEntries() const { return this->NumberOfEntries; }
  /// The cache entry at position index (0 = most recently used), or null.
  Entry* GetEntry(int index) const;

  /// The face id of a text property: bit 0 set, family in bits 1-4, bold bit 5, italic
  /// bit 6, orientation in tenths of a degree (mod 3600) from bit 7.
  void MapTextPropertyToId(vtkTextProperty* tprop, unsigned long* id);
  void MapIdToTextProperty(unsigned long id, vtkTextProperty* tprop);

  /// Faces, glyph indices and glyph images through the FreeType cache manager; 1 on success.
  int GetFace(unsigned long faceId, FT_Face* face);
  /// The glyph index of character code in the face; a code the face lacks gives 0 and
  /// still succeeds.
  int GetGlyphIndex(unsigned long faceId, unsigned int code, unsigned int* gindex);
  int GetGlyph(unsigned long faceId, int fontSize, unsigned int gindex, FT_Glyph* glyph);

  /// Face id bit that selects the fallback font file instead of the main one.
  static constexpr unsigned long kFallbackFaceBit = 1ul << 20;
  /// Path the face requester opens for faceId.
  const std::string& FontFileForFace(unsigned long faceId) const;

 protected:
  vtkZeFreeTypeUtilities();
  ~vtkZeFreeTypeUtilities() override;

  /// Where the glyph of one character comes from.
  struct ResolvedCharacter {
    unsigned long FaceId;
    unsigned int GlyphIndex;
  };
  /// The main face's glyph, else the fallback face's, else the main face's glyph 0.
  int ResolveCharacter(unsigned long faceId, char16_t code, ResolvedCharacter* resolved);

  /// Called with each non-empty glyph bitmap and the image position of its top-left pixel
  /// (y grows upwards).
  using GlyphVisitor = std::function<void(const FT_BitmapGlyphRec_& glyph, int left, int top)>;
  /// Lays the text out from pen (x, y) as the drawing does: kerning, line breaks,
  /// justification; the first glyph ignores its left bearing. 0 when the face is missing.
  int WalkText(vtkTextProperty* tprop, const char16_t* text, int x, int y,
               const GlyphVisitor& visit);

  void PrepareImageData(vtkImageData* data, vtkTextProperty* tprop, const char16_t* text, int* x,
                        int* y);
  int PopulateImageData(vtkTextProperty* tprop, const char16_t* text, int x, int y,
                        vtkImageData* data, bool useShadowColor);
  void JustifyLine(const char16_t* text, vtkTextProperty* tprop, int totalWidth, int* x, int* y);

  void InitializeCacheManager();
  void ReleaseCacheManager();
  void InitializeCache();
  void ReleaseCache();

  std::string FontFilePath;
  std::string FallbackFontFilePath;

  struct CacheHandles;
  std::unique_ptr<CacheHandles> Caches;

  unsigned int MaximumNumberOfFaces = 30;
  unsigned int MaximumNumberOfSizes = 600;
  unsigned int MaximumNumberOfBytes = 180000000;

  std::array<std::unique_ptr<Entry>, kCacheCapacity> Entries;
  int NumberOfEntries = 0;

 private:
  friend class vtkZeFreeTypeUtilitiesCleanup;
  static vtkZeFreeTypeUtilities* Instance;
  static std::optional<std::string> ConfiguredFontFile;
  static vtkZeFreeTypeUtilitiesCleanup Cleanup;

  vtkZeFreeTypeUtilities(const vtkZeFreeTypeUtilities&) = delete;
  void operator=(const vtkZeFreeTypeUtilities&) = delete;
};
