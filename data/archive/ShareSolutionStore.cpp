/*
 * Moves single files between the local disk and an SMB share through function pointers taken from
 * Smbc(). Each public operation first asks HaveClient, then builds its own Credentials and context
 * and drops both on return, so no connection is kept between calls. MakeContext hands the account
 * to the library, which calls FillCredentials back when it needs a login. Url builds the encoded
 * address for the library, while ShareText builds the readable one for messages. Only CopyToShare
 * reports a reason; the other operations answer with a plain true or false.
 */
#include "data/archive/ShareSolutionStore.h"

#include <fcntl.h>
#include "data/clientlibs/SmbClient.h"
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// Account in UTF-8. The context keeps a bare pointer to it, so it has to outlive the context.
struct Credentials {
  std::string user;
  std::string password;
};

// Runs inside libsmbclient during a later call on the context, not while MakeContext sets it up.
// Both lengths must be at least 1, since the last byte of each buffer is set to 0. strncpy leaves
// a text that fills its limit unterminated, so that final 0 is what ends an overlong name or
// password, which is cut to fit.
void FillCredentials(SMBCCTX* context, const char*, const char*, char*, int, char* user,
                     int userLength, char* password, int passwordLength) {
  const auto* credentials = static_cast<const Credentials*>(Smbc().smbc_getOptionUserData(context));
  // An empty account keeps libsmbclient's default: the caller's own user name.
  if (!credentials->user.empty()) {
    std::strncpy(user, credentials->user.c_str(), userLength - 1);
    user[userLength - 1] = 0;
  }
  std::strncpy(password, credentials->password.c_str(), passwordLength - 1);
  password[passwordLength - 1] = 0;
}

// The 1 asks for a forced shutdown: files and connections still open are closed with the context,
// which covers the early returns.
struct ContextDeleter {
  void operator()(SMBCCTX* context) const { Smbc().smbc_free_context(context, 1); }
};
using ContextPtr = std::unique_ptr<SMBCCTX, ContextDeleter>;

// Takes a reference rather than a copy because the context stores the address. Callers declare
// their Credentials before the ContextPtr, so destruction in reverse order frees the context
// first. Returns null when the context cannot be created or initialised.
ContextPtr MakeContext(Credentials& credentials) {
  ContextPtr context(Smbc().smbc_new_context());
  if (!context) return nullptr;
  Smbc().smbc_setDebug(context.get(), 0);
  Smbc().smbc_setOptionUserData(context.get(), &credentials);
  // Has to come before smbc_init_context, which refuses a context without an authentication
  // callback.
  Smbc().smbc_setFunctionAuthDataWithContext(context.get(), FillCredentials);
  // A wrong password must fail, not fall back to a guest login.
  Smbc().smbc_setOptionNoAutoAnonymousLogin(context.get(), 1);
  if (!Smbc().smbc_init_context(context.get())) return nullptr;
  return context;
}

// Expects an errno value. 0 means the failed call left no code, and the system text for 0 would
// read like success.
std::wstring ErrorText(int error) {
  if (error == 0) return L"the SMB client gave no reason";
  return plat::Utf8ToWide(std::generic_category().message(error));
}

std::string Encode(const std::string& text) {
  // The worst case turns each byte into three, such as a space into %20, and one more byte holds
  // the terminator. A name of 10 bytes gets a buffer of 31.
  std::vector<char> out(text.size() * 3 + 1);
  std::string copy = text;
  Smbc().smbc_urlencode(out.data(), copy.data(), static_cast<int>(out.size()));
  return out.data();
}

}  // namespace

bool ShareSolutionStore::HaveClient() const {
  if (SmbClient()) return true;
  if (showError_) showError_(SmbClientMissingText());
  return false;
}

std::string ShareSolutionStore::Url(const std::wstring& name) const {
  std::string url = "smb://" + plat::WideToUtf8(config_.shareServer);
  if (config_.sharePort > 0) url += ":" + std::to_string(config_.sharePort);
  url += "/" + Encode(plat::WideToUtf8(config_.shareName));
  if (!name.empty()) url += "/" + Encode(plat::WideToUtf8(name));
  return url;
}

std::wstring ShareSolutionStore::ShareText() const {
  std::wstring text = L"smb://" + config_.shareServer;
  if (config_.sharePort > 0) text += L":" + std::to_wstring(config_.sharePort);
  return text + L"/" + config_.shareName;
}

bool ShareSolutionStore::CopyToShare(const fs::path& localFile, const std::wstring& name,
                                     std::wstring* reason) const {
  // The reason is optional, so a null pointer only drops the text.
  const auto fail = [reason](const std::wstring& why) {
    if (reason) *reason = why;
    return false;
  };
  // libsmbclient says why in errno, read right after the call that failed.
  const auto failOnShare = [this, &fail](int error) {
    return fail(ShareText() + L": " + ErrorText(error));
  };
  // Opened before the share is touched, so an unreadable local file is reported by its own path
  // and leaves the remote file untruncated.
  std::ifstream in(localFile, std::ios::binary);
  if (!in) return fail(plat::WidePath(localFile.string()));
  if (!HaveClient()) return fail(SmbClientMissingText());
  Credentials credentials{plat::WideToUtf8(config_.shareUser),
                          plat::WideToUtf8(config_.sharePassword)};
  // Cleared before each library call so that a code left by an earlier call is not reported as the
  // cause of this one.
  errno = 0;
  ContextPtr context = MakeContext(credentials);
  if (!context) return failOnShare(errno);
  errno = 0;
  SMBCFILE* remote = Smbc().smbc_getFunctionOpen(context.get())(context.get(), Url(name).c_str(),
                                                                O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!remote) return failOnShare(errno);
  int error = 0;
  std::vector<char> buffer(1 << 16);
  // The last read usually comes up short and ends the stream, but its bytes are still written
  // before the condition is tested again. A file of 100000 bytes goes out as 65536 and then 34464.
  while (error == 0 && in) {
    in.read(buffer.data(), buffer.size());
    const auto n = static_cast<size_t>(in.gcount());
    // A write may take fewer bytes than offered, so it resumes at the offset reached.
    for (size_t done = 0; error == 0 && done < n;) {
      errno = 0;
      const ssize_t w = Smbc().smbc_getFunctionWrite(context.get())(context.get(), remote,
                                                                    buffer.data() + done, n - done);
      // A write of 0 bytes also counts as a failure, otherwise this loop would never advance.
      if (w <= 0)
        error = errno != 0 ? errno : EIO;
      else
        done += static_cast<size_t>(w);
    }
  }
  // Reaching the end of the file sets failbit too, so only badbit tells a real read error.
  const bool readFailed = in.bad();
  errno = 0;
  // Closing can report a write error that surfaced late, so its result counts, but an earlier
  // write error keeps precedence.
  if (Smbc().smbc_getFunctionClose(context.get())(context.get(), remote) != 0 && error == 0)
    error = errno != 0 ? errno : EIO;
  if (readFailed) return fail(plat::WidePath(localFile.string()));
  if (error != 0) return failOnShare(error);
  return true;
}

bool ShareSolutionStore::CopyFromShare(const std::wstring& name, const fs::path& localFile) const {
  if (!HaveClient()) return false;
  Credentials credentials{plat::WideToUtf8(config_.shareUser),
                          plat::WideToUtf8(config_.sharePassword)};
  ContextPtr context = MakeContext(credentials);
  if (!context) return false;
  SMBCFILE* remote =
      Smbc().smbc_getFunctionOpen(context.get())(context.get(), Url(name).c_str(), O_RDONLY, 0);
  if (!remote) return false;
  // The data goes to a neighbour of the target, in the same folder, so the rename at the end stays
  // on one file system.
  const fs::path partial = localFile.string() + ".part";
  bool ok = true;
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    ok = static_cast<bool>(out);
    std::vector<char> buffer(1 << 16);
    while (ok) {
      const ssize_t n = Smbc().smbc_getFunctionRead(context.get())(context.get(), remote,
                                                                   buffer.data(), buffer.size());
      if (n < 0) ok = false;
      // 0 is the end of the remote file and leaves ok true; a negative count has already cleared
      // it.
      if (n <= 0) break;
      out.write(buffer.data(), n);
      ok = static_cast<bool>(out);
    }
  }
  Smbc().smbc_getFunctionClose(context.get())(context.get(), remote);
  std::error_code ec;
  if (ok) fs::rename(partial, localFile, ec);
  // A failed copy and a failed rename end alike: the partial file is removed and localFile is not
  // replaced.
  if (!ok || ec) {
    fs::remove(partial, ec);
    return false;
  }
  return true;
}

bool ShareSolutionStore::CanConnect() const {
  if (!HaveClient()) return false;
  Credentials credentials{plat::WideToUtf8(config_.shareUser),
                          plat::WideToUtf8(config_.sharePassword)};
  ContextPtr context = MakeContext(credentials);
  if (!context) return false;
  // Creating a context does not contact the server; opening the share's root does, and that is
  // what tests the server, share and account.
  SMBCFILE* folder = Smbc().smbc_getFunctionOpendir(context.get())(context.get(), Url({}).c_str());
  if (!folder) return false;
  Smbc().smbc_getFunctionClosedir(context.get())(context.get(), folder);
  return true;
}
