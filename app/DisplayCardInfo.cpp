/*
 * Finds the adapter's graphics memory in megabytes, asking the OpenGL driver first and the
 * kernel's DRM files when the driver gives nothing; 0 means unknown at every step. The direct
 * query makes its surface and context on the calling thread, while AdapterMemoryQuery makes the
 * surface in its constructor and leaves the asking to a future that Wait reads. ApplyAdapterMemory
 * turns the answer into the setting.
 */
#include "app/DisplayCardInfo.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>
#include <climits>
#include <future>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "basics/AppSettings.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned kGpuMemoryInfoDedicatedVidmemNvx = 0x9047;  // KB
constexpr unsigned kTextureFreeMemoryAti = 0x87FC;             // 4 ints, KB
constexpr int kGlxRendererVideoMemoryMesa = 0x8187;            // MB
constexpr std::int64_t kFallbackMB = 128;

using QueryRendererIntegerMesa = int (*)(int attribute, unsigned int* value);

// Searches for the name anywhere in the text, since drivers add details such as versions around
// it; the match is case-sensitive.
bool IsSoftwareRenderer(std::string_view renderer) {
  for (std::string_view name : {"llvmpipe", "softpipe", "swrast"})
    if (renderer.find(name) != std::string_view::npos) return true;
  return false;
}

// The driver's answer through a context of the calling thread, current on surface.
std::int64_t AskOpenGLAdapterMemoryMB(QOffscreenSurface& surface) {
  QOpenGLContext context;
  if (!context.create() || !context.makeCurrent(&surface)) return 0;
  std::int64_t megabytes = 0;
  QOpenGLFunctions* gl = context.functions();
  // A software renderer reports the machine's memory, not an adapter's.
  const auto* renderer = reinterpret_cast<const char*>(gl->glGetString(GL_RENDERER));
  if (!renderer || IsSoftwareRenderer(renderer)) {
    context.doneCurrent();
    return 0;
  }
  // OpenGL hands out one pending error per call, so all are drained here; an older one would make
  // the memory query below look failed.
  while (gl->glGetError() != 0) {
  }
  if (context.hasExtension("GL_NVX_gpu_memory_info")) {
    GLint kilobytes = 0;
    gl->glGetIntegerv(kGpuMemoryInfoDedicatedVidmemNvx, &kilobytes);
    if (gl->glGetError() == 0) megabytes = kilobytes / 1024;
  } else if (context.hasExtension("GL_ATI_meminfo")) {
    GLint values[4] = {};
    gl->glGetIntegerv(kTextureFreeMemoryAti, values);
    if (gl->glGetError() == 0) megabytes = values[0] / 1024;
  }
  // Reached with 0 when neither extension exists, when its query failed, or when it gave less than
  // 1024 KB. The context must still be current here.
  if (megabytes <= 0) {
    auto query = reinterpret_cast<QueryRendererIntegerMesa>(
        context.getProcAddress("glXQueryCurrentRendererIntegerMESA"));
    unsigned int value = 0;
    if (query && query(kGlxRendererVideoMemoryMesa, &value)) megabytes = value;
  }
  context.doneCurrent();
  return megabytes;
}

}  // namespace

std::int64_t QueryOpenGLAdapterMemoryMB() {
  if (!QGuiApplication::instance()) return 0;
  QOffscreenSurface surface;
  surface.create();
  return AskOpenGLAdapterMemoryMB(surface);
}

std::int64_t QueryDrmAdapterMemoryMB(const fs::path& drmFolder) {
  std::error_code ec;
  std::int64_t megabytes = 0;
  fs::directory_iterator it(drmFolder, ec), end;
  std::vector<fs::path> cards;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Keeps card0 but drops connector entries such as card0-DP-1.
    if (name.rfind("card", 0) == 0 && name.find('-') == std::string::npos)
      cards.push_back(it->path());
  }
  // A directory is listed in no fixed order; sorting makes the winning card the same at each run.
  std::sort(cards.begin(), cards.end());
  for (const fs::path& card : cards) {
    std::ifstream in(card / "device" / "mem_info_vram_total");
    unsigned long long bytes = 0;
    // A missing or unreadable file leaves the earlier card's value. For example, 8589934592 bytes
    // give 8192 MB.
    if (in >> bytes && bytes > 0) megabytes = static_cast<std::int64_t>(bytes / 1048576);
  }
  return megabytes;
}

void ApplyAdapterMemory(AppSettings& settings, std::int64_t adapterMB) {
  if (settings.DISPLAY_MEMORY >= 0) return;
  // Limited before the cast, because a wrapped negative size would count as not yet measured.
  if (adapterMB > 0)
    settings.DISPLAY_MEMORY = static_cast<int>(std::min<std::int64_t>(adapterMB, INT_MAX));
  else
    settings.DISPLAY_MEMORY = static_cast<int>(kFallbackMB);
}

std::int64_t QueryAdapterMemoryMB() {
  const std::int64_t megabytes = QueryOpenGLAdapterMemoryMB();
  return megabytes > 0 ? megabytes : QueryDrmAdapterMemoryMB();
}

AdapterMemoryQuery::AdapterMemoryQuery() {
  if (!QGuiApplication::instance() || !QOpenGLContext::supportsThreadedOpenGL()) {
    // Nothing runs yet: a deferred task runs on the thread that first waits, inside Wait or else
    // the destructor.
    answer_ = std::async(std::launch::deferred, [] { return QueryAdapterMemoryMB(); });
    return;
  }
  surface_ = std::make_unique<QOffscreenSurface>();
  surface_->create();
  // The task holds a bare pointer to the surface, so surface_ must stay until it ends; the
  // destructor's wait ensures that.
  answer_ = std::async(std::launch::async, [surface = surface_.get()] {
    const std::int64_t megabytes = AskOpenGLAdapterMemoryMB(*surface);
    return megabytes > 0 ? megabytes : QueryDrmAdapterMemoryMB();
  });
}

AdapterMemoryQuery::~AdapterMemoryQuery() {
  if (answer_.valid()) answer_.wait();
}

// Taking the result empties the future, so a second call returns 0.
std::int64_t AdapterMemoryQuery::Wait() { return answer_.valid() ? answer_.get() : 0; }
