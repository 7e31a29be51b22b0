#pragma once
// Graphics memory of the adapter, given to the volume mapper (DISPLAY_MEMORY, MB).
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>

class QOffscreenSurface;
struct AppSettings;

/// Dedicated memory in MB reported by the current OpenGL driver (NVX/ATI memory
/// extensions, Mesa's renderer query), through an offscreen context; 0 when unknown or
/// when the renderer is a software one (llvmpipe, softpipe, swrast). Needs a QGuiApplication.
std::int64_t QueryOpenGLAdapterMemoryMB();

/// VRAM in MB from the DRM sysfs files (<drmFolder>/card*/device/mem_info_vram_total,
/// bytes); the last card found wins; 0 when none reports it.
std::int64_t QueryDrmAdapterMemoryMB(const std::filesystem::path& drmFolder = "/sys/class/drm");

/// A negative DISPLAY_MEMORY becomes the adapter's size when positive, else 128;
/// 0 or more is left as configured.
void ApplyAdapterMemory(AppSettings& settings, std::int64_t adapterMB);

/// The adapter's memory: the OpenGL answer, else the DRM one; 0 when unknown.
std::int64_t QueryAdapterMemoryMB();

/// QueryAdapterMemoryMB beside other work: the offscreen surface is made on the constructing
/// (UI) thread, as Qt requires; the driver is asked through a context of a thread of its own
/// where the platform allows GL on other threads, else at once on the constructing thread.
class AdapterMemoryQuery {
 public:
  AdapterMemoryQuery();
  /// Waits for the thread; the surface goes on the thread that made it.
  ~AdapterMemoryQuery();
  AdapterMemoryQuery(const AdapterMemoryQuery&) = delete;
  AdapterMemoryQuery& operator=(const AdapterMemoryQuery&) = delete;

  /// The answer in MB (0 unknown); waits for it. Call it once, on the constructing thread.
  std::int64_t Wait();

 private:
  std::unique_ptr<QOffscreenSurface> surface_;
  std::future<std::int64_t> answer_;
};
