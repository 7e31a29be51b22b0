/*
 * Keeps the DICOM file association in two per-user files: a desktop entry that tells how to start
 * the program, and a default in mimeapps.list that names this entry. CheckFileRelation reads the
 * default through TypeNameOf and has RegisterFileRelation write both files only when another type,
 * or none, is named. For an extension without a MIME type the lookup answers empty and the
 * registration writes nothing.
 */
#include "app/FileAssociation.h"

#include <cstdlib>
#include <cwctype>
#include <fstream>

#include "platform/core/PrivateProfile.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr wchar_t kDefaultsSection[] = L"Default Applications";
constexpr wchar_t kDicomMimeType[] = L"application/dicom";

/// The MIME type of an extension; only ".dcm" is ours.
std::wstring MimeTypeOf(const std::wstring& extension) {
  // Lower case first, so ".DCM" counts as ".dcm".
  std::wstring lower;
  for (wchar_t c : extension) lower.push_back(static_cast<wchar_t>(std::towlower(c)));
  return lower == L".dcm" ? kDicomMimeType : L"";
}

bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

}  // namespace

XdgFileAssociationStore::XdgFileAssociationStore(fs::path dataHome, fs::path configHome)
    : dataHome_(std::move(dataHome)), configHome_(std::move(configHome)) {}

namespace {

/// The folder an XDG variable names, else the given folder under $HOME; empty without both.
fs::path XdgFolder(const char* variable, const char* underHome) {
  // A variable that is set but empty counts as unset and falls through to HOME.
  if (const char* xdg = std::getenv(variable); xdg && *xdg) return xdg;
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / underHome;
  return {};
}

}  // namespace

fs::path XdgFileAssociationStore::UserDataHome() {
  return XdgFolder("XDG_DATA_HOME", ".local/share");
}

fs::path XdgFileAssociationStore::UserConfigHome() {
  return XdgFolder("XDG_CONFIG_HOME", ".config");
}

// The file name must stay typeName plus ".desktop", the same text that RegisterFileRelation stores
// as the default; otherwise the list would name an entry that is not there.
fs::path XdgFileAssociationStore::DesktopEntryPath(const std::wstring& typeName) const {
  return dataHome_ / "applications" / (plat::WideToUtf8(typeName) + ".desktop");
}

fs::path XdgFileAssociationStore::MimeAppsPath() const { return configHome_ / "mimeapps.list"; }

std::wstring XdgFileAssociationStore::TypeNameOf(const std::wstring& extension) const {
  const std::wstring mime = MimeTypeOf(extension);
  // With an empty folder MimeAppsPath would be a relative name, read from the current working
  // folder.
  if (configHome_.empty() || mime.empty()) return {};
  const auto value = plat::FindPrivateProfileValue(kDefaultsSection, mime,
                                                   plat::WidePath(MimeAppsPath().string()));
  if (!value) return {};
  // The first desktop entry of the list is the default; its name without ".desktop".
  std::wstring first = value->substr(0, value->find(L';'));
  // "a.desktop;b.desktop" was cut to "a.desktop" above and becomes "a" here. The size test keeps
  // the subtraction from wrapping on names shorter than the suffix.
  constexpr std::wstring_view suffix = L".desktop";
  if (first.size() >= suffix.size() &&
      EqualIgnoringCase(std::wstring_view(first).substr(first.size() - suffix.size()), suffix))
    first.resize(first.size() - suffix.size());
  return first;
}

void XdgFileAssociationStore::RegisterFileRelation(const std::wstring& extension,
                                                   const std::wstring& executable,
                                                   const std::wstring& typeName) {
  const std::wstring mime = MimeTypeOf(extension);
  if (dataHome_.empty() || configHome_.empty() || mime.empty()) return;
  std::error_code ec;
  // The error code overloads do not throw, and a folder that already exists is no error.
  fs::create_directories(dataHome_ / "applications", ec);
  fs::create_directories(configHome_, ec);
  {
    // The stream's own block closes the entry before the list below names it; truncation replaces
    // an earlier entry.
    std::ofstream entry(DesktopEntryPath(typeName), std::ios::trunc);
    entry << "[Desktop Entry]\n"
          << "Type=Application\n"
          << "Name=Tolvane\n"
          << "Comment=DICOM image (" << plat::WideToUtf8(typeName) << ")\n"
          << "Exec=" << DesktopExecLine(executable) << "\n"
          << "Icon=image-x-generic\n"
          << "MimeType=" << plat::WideToUtf8(mime) << ";\n"
          << "NoDisplay=true\n"
          << "Terminal=false\n";
  }
  (void)plat::WritePrivateProfileString(kDefaultsSection, mime, typeName + L".desktop",
                                        plat::WidePath(MimeAppsPath().string()));
}

// The path /opt/a$b becomes "/opt/a\\$b" %f, quotes included.
std::string DesktopExecLine(const std::wstring& executable) {
  // Quoted argument: '"', '`', '$' and '\' get a backslash; the value's own escape rule
  // then doubles every backslash once more; a literal '%' is written twice.
  std::string quoted = "\"";
  for (char c : plat::NativePath(executable)) {
    if (c == '"' || c == '`' || c == '$') {
      quoted += "\\\\";
      quoted += c;
    } else if (c == '\\') {
      // Four backslashes reach the file: the character and its escape make two, and the value's
      // rule doubles both.
      quoted += "\\\\\\\\";
    } else if (c == '%') {
      quoted += "%%";  // field codes start with '%'
    } else {
      quoted += c;
    }
  }
  // The field code stays outside the quotes, where the desktop replaces it with the path of the
  // opened file.
  return quoted + "\" %f";
}

// True means that a write was attempted; the store reports no failure.
bool CheckFileRelation(FileAssociationStore& store, const std::wstring& executable) {
  if (EqualIgnoringCase(store.TypeNameOf(L".dcm"), kDcmTypeName)) return false;
  store.RegisterFileRelation(L".dcm", executable, kDcmTypeName);
  return true;
}
