#pragma once
// One shared library opened at run time (dlopen) and its functions looked up by name. The
// library stays loaded for the life of the process, also after this object is gone (it is never
// closed): the clients it serves keep threads and exit handlers that must not outlive their
// code.
#include <initializer_list>
#include <string>

class SharedLibrary {
 public:
  /// Opens the first of the file names that loads; Error() tells why none did.
  explicit SharedLibrary(std::initializer_list<const char*> fileNames);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool IsOpen() const { return handle_ != nullptr; }
  /// The file name that loaded, or the first one tried.
  const std::string& FileName() const { return fileName_; }
  /// Why the library or the last function asked for is missing ("" when all is well).
  const std::string& Error() const { return error_; }

  /// Looks up a function; false (and Error() names it) when the library lacks it.
  template <typename Function>
  bool Resolve(const char* name, Function& function) {
    function = reinterpret_cast<Function>(Symbol(name));
    return function != nullptr;
  }

 private:
  void* Symbol(const char* name);

  void* handle_ = nullptr;
  std::string fileName_;
  std::string error_;
};
