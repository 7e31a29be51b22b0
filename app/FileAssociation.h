#pragma once
// The ".dcm" file association. The check-then-write rule lives in CheckFileRelation;
// where the association is kept is the store's business, so tests use a temporary one.
#include <filesystem>
#include <string>

/// Where the association of a file type is kept.
class FileAssociationStore {
 public:
  virtual ~FileAssociationStore() = default;
  /// The type name that the extension's files are opened with; empty when none is set.
  virtual std::wstring TypeNameOf(const std::wstring& extension) const = 0;
  /// Makes typeName the opener of the extension, with the executable as its command.
  /// Failures are ignored.
  virtual void RegisterFileRelation(const std::wstring& extension, const std::wstring& executable,
                                    const std::wstring& typeName) = 0;
};

/// The association of the current user on a freedesktop desktop: a desktop entry
/// "<typeName>.desktop" in <dataHome>/applications/ and the MIME default of *.dcm
/// (application/dicom) in <configHome>/mimeapps.list, the user's list that desktops
/// read first (and that xdg-mime writes).
class XdgFileAssociationStore : public FileAssociationStore {
 public:
  XdgFileAssociationStore(std::filesystem::path dataHome, std::filesystem::path configHome);
  /// $XDG_DATA_HOME, else $HOME/.local/share; empty when neither is set.
  static std::filesystem::path UserDataHome();
  /// $XDG_CONFIG_HOME, else $HOME/.config; empty when neither is set.
  static std::filesystem::path UserConfigHome();

  std::wstring TypeNameOf(const std::wstring& extension) const override;
  void RegisterFileRelation(const std::wstring& extension, const std::wstring& executable,
                            const std::wstring& typeName) override;

  std::filesystem::path DesktopEntryPath(const std::wstring& typeName) const;
  std::filesystem::path MimeAppsPath() const;

 private:
  std::filesystem::path dataHome_;
  std::filesystem::path configHome_;
};

/// The type name of our association.
inline constexpr wchar_t kDcmTypeName[] = L"tolvane-dcmfile";

/// Registers ".dcm" with kDcmTypeName unless the store already names it (in any letter
/// case). Returns true when it wrote the association.
bool CheckFileRelation(FileAssociationStore& store, const std::wstring& executable);

/// The Exec line of a desktop entry that opens one file with the executable.
std::string DesktopExecLine(const std::wstring& executable);
