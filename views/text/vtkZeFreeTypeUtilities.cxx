/*
 * Measures text and draws it into RGBA images with two font engines: FreeType's cache manager
 * supplies the glyph bitmaps, FTGL fonts the line widths and heights. A text property is packed
 * into a face id, and characters missing from the main font go to a fallback font. One walk over
 * the text places the glyphs for both the bounding box and the drawing, so the two agree.
 * RenderString() sizes and clears the image from that box, then draws shadow and text. One shared
 * instance holds both caches, and a change of font file empties them.
 */
#include "views/text/vtkZeFreeTypeUtilities.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include FT_GLYPH_H

#include <FTGL/ftgl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/core/Paths.h"
#include "views/text/ZeOverlayFontFiles.h"

#include "vtkImageData.h"
#include "vtkMath.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkTextProperty.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

vtkZeFreeTypeUtilities* vtkZeFreeTypeUtilities::Instance = nullptr;
std::optional<std::string> vtkZeFreeTypeUtilities::ConfiguredFontFile;
vtkZeFreeTypeUtilitiesCleanup vtkZeFreeTypeUtilities::Cleanup;

vtkZeFreeTypeUtilitiesCleanup::~vtkZeFreeTypeUtilitiesCleanup() {
  // The instance is left alive: text actors may still point at it during exit.
  vtkZeFreeTypeUtilities::Instance = nullptr;
}

// Each pointer owns only the heap slot that holds a FreeType handle, so resetting it frees no
// FreeType object. The image and charmap caches belong to the manager and go with
// FTC_Manager_Done(), while Library outlives a rebuild of the manager.
struct vtkZeFreeTypeUtilities::CacheHandles {
  FT_Library Library = nullptr;
  std::unique_ptr<FTC_Manager> CacheManager;
  std::unique_ptr<FTC_ImageCache> ImageCache;
  std::unique_ptr<FTC_CMapCache> CMapCache;
};

vtkZeFreeTypeUtilities::Entry::Entry() = default;
vtkZeFreeTypeUtilities::Entry::~Entry() = default;

namespace {

constexpr char16_t kLineBreak = u'\n';
// FTGL decodes UTF-16 pairs itself; every surrogate half is measured as this code instead,
// which no font maps, so each half counts as one glyph 0 as in the drawing.
constexpr wchar_t kUnmappedCode = 0xFFFF;

size_t TextLength(const char16_t* text) {
  size_t length = 0;
  while (text[length]) {
    ++length;
  }
  return length;
}

bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// Turns v counter-clockwise in place; x and y are copied first because v[0] is overwritten before
// v[1] is computed. At 90 degrees (c = 0, s = 1) a step down of (0, -20) becomes (20, 0).
void Rotate2D(double c, double s, double v[2]) {
  const double x = v[0];
  const double y = v[1];
  v[0] = c * x - s * y;
  v[1] = s * x + c * y;
}

// The cache manager calls this when a face id is not in its cache, so a file is opened on first
// use and again after its face was dropped. The id is all there is to go by: its fallback bit
// selects the file and its orientation bits the rotation. The opened face belongs to the manager,
// and a returned error makes the lookup fail.
FT_Error FaceRequester(FTC_FaceID faceId, FT_Library library, FT_Pointer requestData,
                       FT_Face* face) {
  auto* self = static_cast<vtkZeFreeTypeUtilities*>(requestData);
  const auto id = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(faceId));
  vtkNew<vtkTextProperty> tprop;
  self->MapIdToTextProperty(id, tprop);

  FT_Error error = FT_New_Face(library, self->FontFileForFace(id).c_str(), 0, face);
  if (error) {
    vtkErrorWithObjectMacro(
        self, << "Unable to create font !"
              << " (family: " << tprop->GetFontFamily() << ", bold: " << tprop->GetBold()
              << ", italic: " << tprop->GetItalic() << ", length: " << 0 << ")");
    return error;
  }
  if (tprop->GetOrientation() != 0.0) {
    // Faces are cached per orientation, so the transform belongs to the face.
    const double angle = vtkMath::RadiansFromDegrees(tprop->GetOrientation());
    // FreeType takes 16.16 fixed point, where 0x10000 is 1.0. For 90 degrees this gives xx = 0, xy
    // = -65536, yx = 65536 and yy = 0.
    FT_Matrix matrix;
    matrix.xx = static_cast<FT_Fixed>(std::cos(angle) * 0x10000L);
    matrix.xy = static_cast<FT_Fixed>(-std::sin(angle) * 0x10000L);
    matrix.yx = static_cast<FT_Fixed>(std::sin(angle) * 0x10000L);
    matrix.yy = static_cast<FT_Fixed>(std::cos(angle) * 0x10000L);
    FT_Set_Transform(*face, &matrix, nullptr);
  }
  return 0;
}

}  // namespace

// Returns a borrowed pointer and creates the instance on the first call. An object factory may
// supply a subclass; the plain new used otherwise needs InitializeObjectBase() to complete VTK's
// set-up of the object.
vtkZeFreeTypeUtilities* vtkZeFreeTypeUtilities::GetInstance() {
  if (!Instance) {
    Instance = static_cast<vtkZeFreeTypeUtilities*>(
        vtkObjectFactory::CreateInstance("vtkZeFreeTypeUtilities"));
    if (!Instance) {
      Instance = new vtkZeFreeTypeUtilities;
      Instance->InitializeObjectBase();
    }
#ifdef __SANITIZE_ADDRESS__
    // Kept on purpose to the end of the process (text actors may use it during exit).
    __lsan_ignore_object(Instance);
#endif
  }
  return Instance;
}

// Hands out the shared instance with one more reference, so a caller's Delete() gives back only
// that one and the instance keeps the reference it was created with.
vtkZeFreeTypeUtilities* vtkZeFreeTypeUtilities::New() {
  vtkZeFreeTypeUtilities* instance = GetInstance();
  instance->Register(nullptr);
  return instance;
}

// A file given to Configure() before the instance exists takes effect here. The FreeType manager
// is not built yet; the first lookup does that.
vtkZeFreeTypeUtilities::vtkZeFreeTypeUtilities() : Caches(std::make_unique<CacheHandles>()) {
  this->FontFilePath = ConfiguredFontFile ? *ConfiguredFontFile : DefaultFontFile(1);
  this->FallbackFontFilePath = OverlayFallbackFontFile(this->FontFilePath);
  this->InitializeCache();
}

std::string vtkZeFreeTypeUtilities::DefaultFontFile(int languageIndex) {
  return ResolveOverlayFontFile(OverlayFontFileName(languageIndex),
                                plat::NativePath(plat::InstallRoot()));
}

// Works before or after the instance exists. With a live instance both caches must be emptied,
// since neither face ids nor font entries record the file name and would go on giving the old
// font. Entries from GetFont() and faces from GetFace() are dead after this call.
void vtkZeFreeTypeUtilities::Configure(const std::string& fontFilePath) {
  ConfiguredFontFile = fontFilePath;
  if (!Instance) return;
  Instance->ReleaseCache();
  Instance->ReleaseCacheManager();  // faces of the old file
  Instance->FontFilePath = fontFilePath;
  Instance->FallbackFontFilePath = OverlayFallbackFontFile(fontFilePath);
  Instance->InitializeCache();
}

// The manager must go before the library, because its faces were opened from that library.
vtkZeFreeTypeUtilities::~vtkZeFreeTypeUtilities() {
  this->ReleaseCache();
  this->ReleaseCacheManager();
  if (this->Caches->Library) {
    FT_Done_FreeType(this->Caches->Library);
  }
}

void vtkZeFreeTypeUtilities::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "MaximumNumberOfFaces: " << this->MaximumNumberOfFaces << endl;
  os << indent << "MaximumNumberOfSizes: " << this->MaximumNumberOfSizes << endl;
  os << indent << "MaximumNumberOfBytes: " << this->MaximumNumberOfBytes << endl;
}

const std::string& vtkZeFreeTypeUtilities::FontFileForFace(unsigned long faceId) const {
  return (faceId & kFallbackFaceBit) ? this->FallbackFontFilePath : this->FontFilePath;
}

//----------------------------------------------------------------------------
// Face ids

void vtkZeFreeTypeUtilities::MapTextPropertyToId(vtkTextProperty* tprop, unsigned long* id) {
  if (!tprop || !id) {
    vtkErrorMacro(<< "Wrong parameters, one of them is NULL");
    return;
  }
  // Bit 0 is always set, so the id is never a null FTC_FaceID. The family starts at bit 1, bold is
  // bit 5, italic bit 6, and tenths of a degree start at bit 7. Arial bold at 90 degrees gives 1 +
  // 32 + 900 * 128 = 115233. The font size is not part of the id.
  int family = tprop->GetFontFamily();
  // Families outside the range from Arial to Times all fold into one value that still fits the
  // family bits.
  if (family < VTK_ARIAL || family > VTK_TIMES) {
    family = VTK_TIMES + 1;
  }
  const unsigned long familyBits = static_cast<unsigned long>(family) << 1;
  const unsigned long boldBit = (tprop->GetBold() ? 1ul : 0ul) << 5;
  const unsigned long italicBit = (tprop->GetItalic() ? 1ul : 0ul) << 6;
  // Reduced to one turn so that equal angles share a face: -45 degrees gives -450 and then 3150,
  // 450 degrees gives 900. The largest value, 3599, fits the 12 bits that MapIdToTextProperty()
  // reads back.
  long tenths = vtkMath::Round(tprop->GetOrientation() * 10.0) % 3600;
  if (tenths < 0) {
    tenths += 3600;
  }
  *id = 1ul | familyBits | boldBit | italicBit | (static_cast<unsigned long>(tenths) << 7);
}

void vtkZeFreeTypeUtilities::MapIdToTextProperty(unsigned long id, vtkTextProperty* tprop) {
  if (!tprop) {
    vtkErrorMacro(<< "Wrong parameters, one of them is NULL");
    return;
  }
  // Shifts and masks must match the packing in MapTextPropertyToId(). The angle comes back rounded
  // to a tenth of a degree and brought into one turn, so -45 returns as 315.
  tprop->SetFontFamily(static_cast<int>((id >> 1) & 0xF));
  tprop->SetBold(static_cast<int>((id >> 5) & 0x1));
  tprop->SetItalic(static_cast<int>((id >> 6) & 0x1));
  tprop->SetOrientation(static_cast<double>((id >> 7) & 0xFFF) / 10.0);
}

//----------------------------------------------------------------------------
// FreeType cache manager

void vtkZeFreeTypeUtilities::InitializeCacheManager() {
  // Starts from nothing, because GetGlyphIndex() and GetGlyph() also come here when just one cache
  // is missing. Faces and glyphs obtained earlier are invalid afterwards.
  this->ReleaseCacheManager();
  CacheHandles& caches = *this->Caches;
  if (!caches.Library && FT_Init_FreeType(&caches.Library)) {
    caches.Library = nullptr;
    vtkErrorMacro(<< "Failed allocating a new FreeType Cache Manager");
    return;
  }

  caches.CacheManager = std::make_unique<FTC_Manager>();
  // No font file is opened here, so a bad path shows up at the first face lookup. FaceRequester
  // gets this object as its data, which means the manager must not outlive it.
  if (FTC_Manager_New(caches.Library, this->MaximumNumberOfFaces, this->MaximumNumberOfSizes,
                      this->MaximumNumberOfBytes, FaceRequester, this, caches.CacheManager.get())) {
    vtkErrorMacro(<< "Failed allocating a new FreeType Cache Manager");
    caches.CacheManager.reset();
    return;
  }
  caches.ImageCache = std::make_unique<FTC_ImageCache>();
  // Without an image or charmap cache the manager still serves faces; the next lookup that needs
  // the missing cache runs the whole set-up again.
  if (FTC_ImageCache_New(*caches.CacheManager, caches.ImageCache.get())) {
    vtkErrorMacro(<< "Failed allocating a new FreeType Image Cache");
    caches.ImageCache.reset();
  }
  caches.CMapCache = std::make_unique<FTC_CMapCache>();
  if (FTC_CMapCache_New(*caches.CacheManager, caches.CMapCache.get())) {
    vtkErrorMacro(<< "Failed allocating a new FreeType CMap Cache");
    caches.CMapCache.reset();
  }
}

void vtkZeFreeTypeUtilities::ReleaseCacheManager() {
  CacheHandles& caches = *this->Caches;
  if (caches.CacheManager) {
    FTC_Manager_Done(*caches.CacheManager);
  }
  caches.CacheManager.reset();
  caches.ImageCache.reset();
  caches.CMapCache.reset();
}

// Returns 1 on success and 0 on failure, building the manager on demand. The face stays owned by
// the manager: callers must not free it, nor keep it across later lookups, which may evict it.
int vtkZeFreeTypeUtilities::GetFace(unsigned long faceId, FT_Face* face) {
  if (!face) {
    vtkErrorMacro(<< "Wrong parameters, face is NULL");
    return 0;
  }
  if (!this->Caches->CacheManager) {
    this->InitializeCacheManager();
  }
  if (!this->Caches->CacheManager) {
    vtkErrorMacro(<< "Failed querying the cache manager !");
    return 0;
  }
  const auto ftcId = reinterpret_cast<FTC_FaceID>(static_cast<uintptr_t>(faceId));
  if (FTC_Manager_LookupFace(*this->Caches->CacheManager, ftcId, face)) {
    vtkErrorMacro(<< "Failed looking up a FreeType Face");
    return 0;
  }
  return 1;
}

// Returns 1 even when the font lacks the character; *gindex is then 0, which ResolveCharacter()
// takes as the sign to try the fallback.
int vtkZeFreeTypeUtilities::GetGlyphIndex(unsigned long faceId, unsigned int code,
                                          unsigned int* gindex) {
  if (!gindex) {
    vtkErrorMacro(<< "Wrong parameters, gindex is NULL");
    return 0;
  }
  if (!this->Caches->CMapCache) {
    this->InitializeCacheManager();
  }
  if (!this->Caches->CMapCache) {
    vtkErrorMacro(<< "Failed querying the charmap cache manager !");
    return 0;
  }
  // A negative map index takes the face's Unicode map, which FreeType selects on opening;
  // the stand-in fonts do not all list it first.
  const auto ftcId = reinterpret_cast<FTC_FaceID>(static_cast<uintptr_t>(faceId));
  *gindex = FTC_CMapCache_Lookup(*this->Caches->CMapCache, ftcId, -1, code);
  return 1;
}

int vtkZeFreeTypeUtilities::GetGlyph(unsigned long faceId, int fontSize, unsigned int gindex,
                                     FT_Glyph* glyph) {
  if (!glyph) {
    vtkErrorMacro(<< "Wrong parameters, one of them is NULL");
    return 0;
  }
  if (!this->Caches->ImageCache) {
    this->InitializeCacheManager();
  }
  if (!this->Caches->ImageCache) {
    vtkErrorMacro(<< "Failed querying the image cache manager !");
    return 0;
  }
  if (fontSize <= 0) {
    return 0;
  }
  // FT_LOAD_RENDER makes the cache deliver bitmap glyphs, the only format WalkText() accepts.
  // Rotation needs no setting here, because the face id already names a face with its own
  // transform.
  FTC_ImageTypeRec imageType;
  imageType.face_id = reinterpret_cast<FTC_FaceID>(static_cast<uintptr_t>(faceId));
  imageType.width = static_cast<FT_UInt>(fontSize);
  imageType.height = static_cast<FT_UInt>(fontSize);
  imageType.flags = FT_LOAD_DEFAULT | FT_LOAD_RENDER;
  return FTC_ImageCache_Lookup(*this->Caches->ImageCache, &imageType, gindex, glyph, nullptr) ? 0
                                                                                              : 1;
}

// Chooses the face that draws one UTF-16 unit. The main font wins when it has the character; the
// fallback is taken only if its file opens and it has a glyph. Otherwise the result stays at glyph
// 0 of the main face, the sign for a missing character, and the call still succeeds.
// SplitIntoRuns() makes the same choice for measuring, so the two must change together.
int vtkZeFreeTypeUtilities::ResolveCharacter(unsigned long faceId, char16_t code,
                                             ResolvedCharacter* resolved) {
  unsigned int gindex = 0;
  if (!this->GetGlyphIndex(faceId, code, &gindex)) {
    return 0;
  }
  resolved->FaceId = faceId;
  resolved->GlyphIndex = gindex;
  if (gindex == 0 && !this->FallbackFontFilePath.empty()) {
    unsigned int fallbackIndex = 0;
    const unsigned long fallbackId = faceId | kFallbackFaceBit;
    FT_Face fallbackFace = nullptr;
    if (this->GetFace(fallbackId, &fallbackFace) &&
        this->GetGlyphIndex(fallbackId, code, &fallbackIndex) && fallbackIndex != 0) {
      resolved->FaceId = fallbackId;
      resolved->GlyphIndex = fallbackIndex;
    }
  }
  return 1;
}

//----------------------------------------------------------------------------
// Layout shared by the bounding box and the drawing

int vtkZeFreeTypeUtilities::WalkText(vtkTextProperty* tprop, const char16_t* text, int x, int y,
                                     const GlyphVisitor& visit) {
  // The pen (x, y) runs along the baseline with y pointing up. For each glyph that has pixels,
  // visit gets the column of its left edge and the row of its top edge. A character whose glyph
  // cannot be loaded is skipped without moving the pen; only a missing main face makes the walk
  // return 0.
  unsigned long faceId = 0;
  this->MapTextPropertyToId(tprop, &faceId);
  FT_Face face = nullptr;
  if (!this->GetFace(faceId, &face)) {
    return 0;
  }
  const int fontSize = tprop->GetFontSize();
  const bool justified = tprop->GetJustification() != VTK_TEXT_LEFT;

  int totalWidth = 0;
  int totalHeight = 0;
  float descent = 0;
  this->GetWidthHeightDescent(text, tprop, &totalWidth, &totalHeight, &descent);
  int lineCount = 1;
  for (const char16_t* p = text; *p; ++p) {
    lineCount += (*p == kLineBreak) ? 1 : 0;
  }
  // Undoes the sum made in GetWidthHeightDescent(): three lines of 18 give 54 / 3 = 18. Both
  // places must count one line more than there are breaks. A failed measurement has height -1 and
  // ends up as 0 here.
  const int lineHeight = totalHeight > 0 ? totalHeight / lineCount : 0;

  const double angle = vtkMath::RadiansFromDegrees(tprop->GetOrientation());
  const double c = std::cos(angle);
  const double s = std::sin(angle);

  // The line start before justification. Breaks step on from here, so the shift of one line does
  // not carry over into the next.
  int lineX = x;
  int lineY = y;
  if (justified) {
    this->JustifyLine(text, tprop, totalWidth, &x, &y);
  }
  bool firstGlyph = true;
  unsigned int previousIndex = 0;
  unsigned long previousFace = 0;
  for (const char16_t* p = text; *p; ++p) {
    if (*p == kLineBreak) {
      // The step goes down in the text's own frame and is then rotated. With a line height of 18
      // and spacing 1.0, upright text moves by (0, -18) and text at 90 degrees by (18, 0).
      double move[2] = {0.0, -lineHeight * tprop->GetLineSpacing()};
      Rotate2D(c, s, move);
      lineX += static_cast<int>(std::floor(move[0] + 0.5));
      lineY += static_cast<int>(std::floor(move[1] + 0.5));
      x = lineX;
      y = lineY;
      previousIndex = 0;
      if (justified) {
        this->JustifyLine(p + 1, tprop, totalWidth, &x, &y);
      }
      continue;
    }
    ResolvedCharacter character{};
    if (!this->ResolveCharacter(faceId, *p, &character)) {
      continue;
    }
    // Kerning is looked up before the glyph: a later cache call may flush the glyph image.
    FT_Vector kerning{0, 0};
    FT_Face glyphFace = nullptr;
    // Glyph indexes are numbered per face, so a pair can be kerned only when both glyphs come from
    // the same one. Index 0 takes no part, which also rules out kerning right after a line break.
    if (previousIndex && character.GlyphIndex && previousFace == character.FaceId &&
        this->GetFace(character.FaceId, &glyphFace) && FT_HAS_KERNING(glyphFace)) {
      FT_Get_Kerning(glyphFace, previousIndex, character.GlyphIndex, FT_KERNING_DEFAULT, &kerning);
    }
    FT_Glyph glyph = nullptr;
    if (!this->GetGlyph(character.FaceId, fontSize, character.GlyphIndex, &glyph) ||
        glyph->format != FT_GLYPH_FORMAT_BITMAP) {
      continue;
    }
    const auto* bitmapGlyph = reinterpret_cast<const FT_BitmapGlyphRec_*>(glyph);
    // The first glyph of the text starts exactly at the pen, without its side bearing.
    const int bearing = firstGlyph ? 0 : bitmapGlyph->left;
    firstGlyph = false;
    if (bitmapGlyph->bitmap.width && bitmapGlyph->bitmap.rows) {
      // Kerning comes in 26.6 units, so >> 6 gives whole pixels. The bitmap's top counts the rows
      // above the baseline, hence the - 1: with y = 0 and top = 9 the highest row is 8.
      const int left = x + bearing + static_cast<int>(kerning.x >> 6);
      const int top = y + bitmapGlyph->top - 1 + static_cast<int>(kerning.y >> 6);
      previousIndex = character.GlyphIndex;
      previousFace = character.FaceId;
      // The advance is still read from this glyph after the call, so a visitor must not make cache
      // lookups that could flush it.
      visit(*bitmapGlyph, left, top);
    }
    // Advances are 16.16 values, and adding 0x8000 rounds to the nearest pixel: 7.5 is 491520,
    // plus 32768 is 524288, shifted gives 8. Rotated faces advance in y as well.
    x += static_cast<int>((bitmapGlyph->root.advance.x + 0x8000) >> 16);
    y += static_cast<int>((bitmapGlyph->root.advance.y + 0x8000) >> 16);
  }
  return 1;
}

// The start values set by GetBoundingBox() survive when no glyph has pixels, as with null, empty
// or blank text, and this tells such a box from a real one.
bool vtkZeFreeTypeUtilities::IsBoundingBoxValid(const int bbox[4]) {
  return bbox && bbox[0] != VTK_INT_MAX && bbox[1] != VTK_INT_MIN && bbox[2] != VTK_INT_MAX &&
         bbox[3] != VTK_INT_MIN;
}

// Gives xmin, xmax, ymin, ymax in pixels, both ends included, for a pen that starts at (0, 0). A
// result of 1 does not promise a box, since null or blank text returns 1 too; callers must ask
// IsBoundingBoxValid().
int vtkZeFreeTypeUtilities::GetBoundingBox(vtkTextProperty* tprop, const char16_t* text,
                                           int bbox[4]) {
  if (!tprop || !bbox) {
    vtkErrorMacro(<< "Wrong parameters, one of them is NULL or zero");
    return 0;
  }
  bbox[0] = bbox[2] = VTK_INT_MAX;
  bbox[1] = bbox[3] = VTK_INT_MIN;
  if (!text) {
    return 1;
  }
  auto grow = [bbox](const FT_BitmapGlyphRec_& glyph, int left, int top) {
    // For example, left 1 with width 6 covers columns 1 to 6, and top 8 with 9 rows covers rows 0
    // to 8.
    bbox[0] = std::min(bbox[0], left);
    bbox[1] = std::max(bbox[1], left + static_cast<int>(glyph.bitmap.width) - 1);
    bbox[2] = std::min(bbox[2], top - static_cast<int>(glyph.bitmap.rows) + 1);
    bbox[3] = std::max(bbox[3], top);
  };
  if (!this->WalkText(tprop, text, 0, 0, grow)) {
    vtkErrorMacro(<< "Failed retrieving the face");
    return 0;
  }

  if (tprop->GetShadow() && IsBoundingBoxValid(bbox)) {
    int offset[2];
    tprop->GetShadowOffset(offset);
    // On each axis only the side towards which the shadow falls moves: an offset of (2, -2) raises
    // xmax by 2 and lowers ymin by 2.
    bbox[offset[0] < 0 ? 0 : 1] += offset[0];
    bbox[offset[1] < 0 ? 2 : 3] += offset[1];
  }
  return 1;
}

//----------------------------------------------------------------------------
// Rasterising

void vtkZeFreeTypeUtilities::PrepareImageData(vtkImageData* data, vtkTextProperty* tprop,
                                              const char16_t* text, int* x, int* y) {
  int bbox[4];
  this->GetBoundingBox(tprop, text, bbox);
  if (!IsBoundingBoxValid(bbox)) {
    vtkErrorMacro(<< "no text in input");
    return;
  }
  const int textSize[2] = {bbox[1] - bbox[0] + 1, bbox[3] - bbox[2] + 1};
  data->SetSpacing(1.0, 1.0, 1.0);

  // Too small, or more than twice as big as needed: resize to the next powers of two.
  int dims[3];
  data->GetDimensions(dims);
  // An image of 128 columns is kept for text 64 to 128 wide; at 63 it is replaced, as 63 * 2 is
  // below 128. Small changes of the text therefore need no new allocation, but the image is often
  // larger than the text.
  if (!data->GetPointData()->GetScalars() || data->GetScalarType() != VTK_UNSIGNED_CHAR ||
      data->GetNumberOfScalarComponents() != 4 || dims[0] < textSize[0] || dims[1] < textSize[1] ||
      textSize[0] * 2 < dims[0] || textSize[1] * 2 < dims[1]) {
    int newDims[3] = {1, 1, 1};
    while (newDims[0] < textSize[0]) {
      newDims[0] <<= 1;
    }
    while (newDims[1] < textSize[1]) {
      newDims[1] <<= 1;
    }
    data->SetDimensions(newDims);
    data->AllocateScalars(VTK_UNSIGNED_CHAR, 4);
  }
  // Pixel (0, 0) of the image is the lower-left corner of the box.
  *x = -bbox[0];
  *y = -bbox[2];
  // Alpha 0 marks a pixel as not drawn yet, which the blending in PopulateImageData() depends on.
  // A reused image would also still show its previous text.
  std::memset(data->GetScalarPointer(), 0, static_cast<size_t>(data->GetNumberOfPoints()) * 4);
}

int vtkZeFreeTypeUtilities::PopulateImageData(vtkTextProperty* tprop, const char16_t* text, int x,
                                              int y, vtkImageData* data, bool useShadowColor) {
  double color[3];
  if (useShadowColor) {
    tprop->GetShadowColor(color);
  } else {
    tprop->GetColor(color);
  }
  const double opacity = tprop->GetOpacity();
  int dims[3];
  data->GetDimensions(dims);
  auto* pixels = data->GetPointData()->GetScalars()
                     ? static_cast<unsigned char*>(data->GetScalarPointer())
                     : nullptr;
  // With any other pixel layout nothing is drawn, yet the walk still runs and decides the result.
  const bool rgba = pixels && data->GetScalarType() == VTK_UNSIGNED_CHAR &&
                    data->GetNumberOfScalarComponents() == 4;

  auto draw = [&](const FT_BitmapGlyphRec_& glyph, int left, int top) {
    if (!rgba || glyph.bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
      return;
    }
    for (int row = 0; row < static_cast<int>(glyph.bitmap.rows); ++row) {
      // Bitmap rows run from the top down and image rows from the bottom up, so the row is
      // subtracted. Whatever falls outside the image is clipped, here by row and below by column.
      const int imageY = top - row;
      if (imageY < 0 || imageY >= dims[1]) {
        continue;
      }
      const unsigned char* coverage = glyph.bitmap.buffer + row * glyph.bitmap.pitch;
      for (int column = 0; column < static_cast<int>(glyph.bitmap.width); ++column) {
        const int imageX = left + column;
        if (imageX < 0 || imageX >= dims[0] || coverage[column] == 0) {
          continue;
        }
        unsigned char* pixel = pixels + (static_cast<size_t>(imageY) * dims[0] + imageX) * 4;
        // Coverage scales the opacity: at opacity 0.5 a fully covered pixel gets alpha 0.5, stored
        // on a clear pixel as 127 (127.5 cut off). The colour there is not multiplied by alpha, so
        // soft glyph edges keep their full colour.
        const double alpha = opacity * (coverage[column] / 255.0);
        const double oneMinusAlpha = 1.0 - alpha;
        const double pixelAlpha = pixel[3] / 255.0;
        for (int k = 0; k < 3; ++k) {
          // Over a pixel already drawn the colours blend; on a clear one the colour is set.
          const double value =
              pixel[3] > 0 ? oneMinusAlpha * (pixel[k] / 255.0) + alpha * color[k] : color[k];
          pixel[k] = static_cast<unsigned char>(255.0 * value);
        }
        pixel[3] = static_cast<unsigned char>(255.0 * (alpha + pixelAlpha * oneMinusAlpha));
      }
    }
  };
  if (!this->WalkText(tprop, text, x, y, draw)) {
    vtkErrorMacro(<< "Failed retrieving the face");
    return 0;
  }
  return 1;
}

int vtkZeFreeTypeUtilities::RenderString(vtkTextProperty* tprop, const char16_t* text,
                                         vtkImageData* data) {
  if (!tprop || !text || !data) {
    vtkErrorMacro(<< "Wrong parameters, one of them is NULL or zero");
    return 0;
  }
  if (data->GetNumberOfScalarComponents() > 4) {
    vtkErrorMacro(<< "The image data must have a maximum of four components");
    return 0;
  }
  int x = 0;
  int y = 0;
  this->PrepareImageData(data, tprop, text, &x, &y);

  int result = 1;
  // The shadow goes first so that the text blends over it. Its shifted pen still lands inside the
  // image, because the bounding box was already widened by the same offset.
  if (tprop->GetShadow()) {
    int offset[2];
    tprop->GetShadowOffset(offset);
    result &= this->PopulateImageData(tprop, text, x + offset[0], y + offset[1], data, true);
  }
  result &= this->PopulateImageData(tprop, text, x, y, data, false);
  return result;
}

//----------------------------------------------------------------------------
// FTGL fonts and line metrics

void vtkZeFreeTypeUtilities::InitializeCache() { this->ReleaseCache(); }

// Destroys the FTGL fonts, so entries handed out earlier by GetFont() must no longer be used.
void vtkZeFreeTypeUtilities::ReleaseCache() {
  for (auto& entry : this->Entries) {
    entry.reset();
  }
  this->NumberOfEntries = 0;
}

// An index does not stay with its entry: GetFont() moves a hit to slot 0 and shifts those before
// it.
vtkZeFreeTypeUtilities::Entry* vtkZeFreeTypeUtilities::GetEntry(int index) const {
  return (index >= 0 && index < this->NumberOfEntries) ? this->Entries[index].get() : nullptr;
}

// An FTGL pixmap font of the file at sizePixels (72 dpi); null when the file cannot be opened.
static std::unique_ptr<FTFont> OpenPixmapFont(const std::string& path, int sizePixels) {
  if (path.empty()) {
    return nullptr;
  }
  auto font = std::make_unique<FTGLPixmapFont>(path.c_str());
  // FTGL reports a file it cannot open through Error(), so the object exists either way and must
  // be tested before use.
  if (font->Error()) {
    return nullptr;
  }
  // Size 0 is refused by FreeType; such a font measures everything as empty.
  font->FaceSize(static_cast<unsigned int>(std::max(sizePixels, 0)), 72);
  return font;
}

// Finds or opens the FTGL font that measures text of this property; null means no property or a
// file that cannot be opened. The cache owns the entry, so the pointer holds only until the entry
// is replaced or the cache released. Colour and opacity count in the match along with family,
// style and size. Orientation does not, because lines are measured unrotated.
vtkZeFreeTypeUtilities::Entry* vtkZeFreeTypeUtilities::GetFont(vtkTextProperty* tprop,
                                                               double overrideColor[3]) {
  if (!tprop) {
    return nullptr;
  }
  double color[3];
  for (int i = 0; i < 3; ++i) {
    // Negative components are raised to 0 before the search and stored that way below, so the same
    // request finds its entry again.
    color[i] = std::max(0.0, overrideColor ? overrideColor[i] : tprop->GetColor()[i]);
  }
  const double opacity = tprop->GetOpacity() < 0.0 ? 1.0 : tprop->GetOpacity();

  for (int i = 0; i < this->NumberOfEntries; ++i) {
    vtkTextProperty* cached = this->Entries[i]->TextProperty;
    const double* cachedColor = cached->GetColor();
    if (cached->GetFontFamily() == tprop->GetFontFamily() &&
        cached->GetItalic() == tprop->GetItalic() && cached->GetBold() == tprop->GetBold() &&
        cachedColor[0] == color[0] && cachedColor[1] == color[1] && cachedColor[2] == color[2] &&
        cached->GetOpacity() == opacity && cached->GetFontSize() == tprop->GetFontSize()) {
      if (i != 0) {
        // The hit is taken out before the others shift, or its slot would be overwritten. With
        // entries A, B, C and a hit on C the order becomes C, A, B.
        std::unique_ptr<Entry> hit = std::move(this->Entries[i]);
        for (int j = i; j > 0; --j) {
          this->Entries[j] = std::move(this->Entries[j - 1]);
        }
        this->Entries[0] = std::move(hit);
      }
      return this->Entries[0].get();
    }
  }

  std::unique_ptr<FTFont> font = OpenPixmapFont(this->FontFilePath, tprop->GetFontSize());
  if (!font) {
    vtkErrorMacro(<< "Unable to create font !"
                  << " (family: " << tprop->GetFontFamily() << ", bold: " << tprop->GetBold()
                  << ", italic: " << tprop->GetItalic() << ", length: " << 0 << ")");
    return nullptr;
  }

  // A full cache gives up its last entry; the new one goes to the end.
  if (this->NumberOfEntries == kCacheCapacity) {
    --this->NumberOfEntries;
  }
  auto entry = std::make_unique<Entry>();
  entry->TextProperty = vtkSmartPointer<vtkTextProperty>::New();
  entry->TextProperty->ShallowCopy(tprop);
  entry->TextProperty->SetOpacity(opacity);
  entry->TextProperty->SetColor(color);
  entry->Font = std::move(font);
  // On a full cache this assignment destroys the entry that held the last slot; those in front of
  // it stay.
  this->Entries[this->NumberOfEntries] = std::move(entry);
  return this->Entries[this->NumberOfEntries++].get();
}

namespace {

/// A run of characters measured with one FTGL font.
struct MeasureRun {
  // Borrowed from the Entry, so a run must not outlive it.
  FTFont* Font;
  std::wstring Text;
};

}  // namespace

// Splits a line into runs by the font that draws each character, as the drawing does.
static std::vector<MeasureRun> SplitIntoRuns(vtkZeFreeTypeUtilities* self,
                                             vtkZeFreeTypeUtilities::Entry* entry,
                                             unsigned long faceId, const char16_t* begin,
                                             const char16_t* end) {
  // A new run starts whenever the font changes. If only the fallback has U+4E2D, then "ab"
  // followed by that character gives two runs, whose advances add up to the width of the line.
  std::vector<MeasureRun> runs;
  for (const char16_t* p = begin; p != end; ++p) {
    FTFont* font = entry->Font.get();
    wchar_t code = IsSurrogate(*p) ? kUnmappedCode : static_cast<wchar_t>(*p);
    if (!self->GetFallbackFontFilePath().empty() && !IsSurrogate(*p)) {
      unsigned int mainIndex = 0;
      unsigned int fallbackIndex = 0;
      const unsigned long fallbackId = faceId | vtkZeFreeTypeUtilities::kFallbackFaceBit;
      FT_Face fallbackFace = nullptr;
      if (self->GetGlyphIndex(faceId, *p, &mainIndex) && mainIndex == 0 &&
          self->GetFace(fallbackId, &fallbackFace) &&
          self->GetGlyphIndex(fallbackId, *p, &fallbackIndex) && fallbackIndex != 0) {
        // Opened when the first character needs it. The flag is set after a failure as well, so
        // the file is not tried again for every character and the main font measures instead.
        if (!entry->FallbackFontTried) {
          entry->FallbackFont =
              OpenPixmapFont(self->GetFallbackFontFilePath(), entry->TextProperty->GetFontSize());
          entry->FallbackFontTried = true;
        }
        font = entry->FallbackFont ? entry->FallbackFont.get() : font;
      }
    }
    if (runs.empty() || runs.back().Font != font) {
      runs.push_back({font, std::wstring()});
    }
    runs.back().Text.push_back(code);
  }
  return runs;
}

// Width is that of the widest line and height the line height times the number of lines, both for
// unrotated text. Null or empty text gives zeros. Without a font both are -1 and descent is not
// written.
void vtkZeFreeTypeUtilities::GetWidthHeightDescent(const char16_t* text, vtkTextProperty* tprop,
                                                   int* width, int* height, float* descent) {
  Entry* entry = this->GetFont(tprop);
  if (!entry) {
    vtkErrorMacro(<< "No font");
    *width = *height = -1;
    return;
  }
  *width = 0;
  *height = 0;
  *descent = 0;
  if (!text || !text[0]) {
    return;
  }
  unsigned long faceId = 0;
  this->MapTextPropertyToId(tprop, &faceId);

  // Done once per entry, so the line height depends on the font and its size and not on the
  // letters of the text.
  if (!entry->SampleMeasured) {
    // The font's own ascender and descender can be far too large; the sample's box is
    // the compromise, with two CJK characters for the Chinese fonts.
    static const char16_t kSample[] = u"_/7Agfy\u4E2D\u6587";
    float ascender = 0;
    float descender = 0;
    bool first = true;
    for (const MeasureRun& run :
         SplitIntoRuns(this, entry, faceId, kSample, kSample + TextLength(kSample))) {
      const FTBBox box = run.Font->BBox(run.Text.c_str());
      // The first run sets both values directly, because a start value of 0 would itself take part
      // in the maximum and minimum.
      ascender = first ? box.Upper().Yf() : std::max(ascender, box.Upper().Yf());
      descender = first ? box.Lower().Yf() : std::min(descender, box.Lower().Yf());
      first = false;
    }
    entry->LargestAscender = ascender;
    entry->LargestDescender = descender;
    entry->SampleMeasured = true;
  }
  // The descender normally lies below the baseline and is negative, so subtracting it adds: 14.25
  // - (-4.0) = 18.25, cut to 18.
  const int lineHeight = static_cast<int>(entry->LargestAscender - entry->LargestDescender);

  const char16_t* lineStart = text;
  // The end is tested inside the loop so that the last line counts too: "a\nb" has two lines, and
  // so has "a\n", whose second line is empty.
  for (const char16_t* p = text;; ++p) {
    if (*p == kLineBreak || *p == 0) {
      // Summed as a float and cut to whole pixels once per line: 10.5 + 5.75 = 16.25 gives 16.
      float advance = 0;
      for (const MeasureRun& run : SplitIntoRuns(this, entry, faceId, lineStart, p)) {
        advance += run.Font->Advance(run.Text.c_str());
      }
      *width = std::max(*width, static_cast<int>(advance));
      *height += lineHeight;
      if (*p == 0) {
        break;
      }
      lineStart = p + 1;
    }
  }
  *descent = entry->LargestDescender;
}

// Shifts the pen so that one line, up to the next break, is centred or set right within
// totalWidth. The shift is found along the unrotated line and then turned with the text, so it can
// change both x and y.
void vtkZeFreeTypeUtilities::JustifyLine(const char16_t* text, vtkTextProperty* tprop,
                                         int totalWidth, int* x, int* y) {
  size_t length = 0;
  while (text[length] && text[length] != kLineBreak) {
    ++length;
  }
  // GetWidthHeightDescent() reads up to a terminating zero and would count the following lines as
  // well, so the line needs its own copy.
  const std::u16string line(text, length);
  int lineWidth = 0;
  int lineHeight = 0;
  float descent = 0;
  this->GetWidthHeightDescent(line.c_str(), tprop, &lineWidth, &lineHeight, &descent);
  // The widest line stays in place. So does a line when no font could be opened, since both widths
  // are then -1.
  if (lineWidth >= totalWidth) {
    return;
  }
  double move[2] = {0.0, 0.0};
  if (tprop->GetJustification() == VTK_TEXT_CENTERED) {
    // Halved in integers: with a total of 100 and a line of 61, centring shifts by 39 / 2 = 19 and
    // right alignment by 39.
    move[0] = (totalWidth - lineWidth) / 2;
  } else if (tprop->GetJustification() == VTK_TEXT_RIGHT) {
    move[0] = totalWidth - lineWidth;
  }
  const double angle = vtkMath::RadiansFromDegrees(tprop->GetOrientation());
  Rotate2D(std::cos(angle), std::sin(angle), move);
  *x += static_cast<int>(std::floor(move[0] + 0.5));
  *y += static_cast<int>(std::floor(move[1] + 0.5));
}

// Searches for the largest font size up to 100 whose text fits the target and returns it. The size
// is also left set in tprop, except on the early returns of 0, which do not touch it.
int vtkZeFreeTypeUtilities::GetConstrainedFontSize(const char16_t* text, vtkTextProperty* tprop,
                                                   double orientationDegrees, int targetWidth,
                                                   int targetHeight) {
  if (targetWidth == 0 && targetHeight == 0) {
    return 0;
  }
  // Nothing to fit (as VTK's own fitting has it): no fonts are opened and tprop is left as it is.
  if (!text || !tprop || text[0] == 0) {
    return 0;
  }
  const double angle = vtkMath::RadiansFromDegrees(orientationDegrees);
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  int fontSize = tprop->GetFontSize();
  int size[2];
  // False when no font could be opened: then there is nothing to fit.
  auto measure = [&]() {
    int width = 0;
    int height = 0;
    float descent = 0;
    this->GetWidthHeightDescent(text, tprop, &width, &height, &descent);
    size[0] = static_cast<int>(std::floor(c * width - s * height + 0.5));
    size[1] = static_cast<int>(std::floor(s * width + c * height + 0.5));
    return width >= 0;
  };
  if (measure()) {
    // A first guess from the given size, then single steps up and down.
    if (size[0] != 0 && size[1] != 0) {
      // The tighter direction decides. Size 12 measuring 64 by 15 against a target of 100 by 30
      // gives factors 1.5625 and 2, so 12 * 1.5625 = 18.75 is rounded up to 19.
      const double fx = targetWidth * 1.0 / size[0];
      const double fy = targetHeight * 1.0 / size[1];
      fontSize = std::clamp(static_cast<int>(std::ceil(fontSize * std::min(fx, fy))), 0, 100);
      tprop->SetFontSize(fontSize);
      measure();
    }
    // Stops at the first size that no longer fits, and the loop below then steps back. If 19 and
    // 20 fit but 21 does not, the result is 20. Each step asks GetFont() for another size, so a
    // good first guess saves opening fonts.
    while (size[1] <= targetHeight && size[0] <= targetWidth && fontSize < 100) {
      tprop->SetFontSize(++fontSize);
      measure();
    }
    while ((size[1] > targetHeight || size[0] > targetWidth) && fontSize > 0) {
      tprop->SetFontSize(--fontSize);
      measure();
    }
  }
  // A text that measures empty, or no font, leaves the loops at once: keep 0..100 anyway.
  fontSize = std::clamp(fontSize, 0, 100);
  tprop->SetFontSize(fontSize);
  return fontSize;
}
