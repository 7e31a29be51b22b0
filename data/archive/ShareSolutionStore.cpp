#include "data/archive/ShareSolutionStore.h"

#include <fcntl.h>
#include "data/clientlibs/SmbClient.h"
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/core/TextCodec.h"

namespace fs = std::filesystem;

namespace {

struct Credentials {
  std::string user;
  std::string password;
};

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

struct ContextDeleter {
  void operator()(SMBCCTX* context) const { Smbc().smbc_free_context(context, 1); }
};
using ContextPtr = std::unique_ptr<SMBCCTX, ContextDeleter>;

ContextPtr MakeContext(Credentials& credentials) {
  ContextPtr context(Smbc().smbc_new_context());
  if (!context) return nullptr;
  Smbc().smbc_setDebug(context.get(), 0);
  Smbc().smbc_setOptionUserData(context.get(), &credentials);
  Smbc().smbc_setFunctionAuthDataWithContext(context.get(), FillCredentials);
  // A wrong password must fail, not fall back to a guest login.
  Smbc().smbc_setOptionNoAutoAnonymousLogin(context.get(), 1);
  if (!Smbc().smbc_init_context(context.get())) return nullptr;
  return context;
}

std::string Encode(const std::string& text) {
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

bool ShareSolutionStore::CopyToShare(const fs::path& localFile, const std::wstring& name) const {
  std::ifstream in(localFile, std::ios::binary);
  if (!in || !HaveClient()) return false;
  Credentials credentials{plat::WideToUtf8(config_.shareUser),
                          plat::WideToUtf8(config_.sharePassword)};
  ContextPtr context = MakeContext(credentials);
  if (!context) return false;
  SMBCFILE* remote = Smbc().smbc_getFunctionOpen(context.get())(context.get(), Url(name).c_str(),
                                                                O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!remote) return false;
  bool ok = true;
  std::vector<char> buffer(1 << 16);
  while (ok && in) {
    in.read(buffer.data(), buffer.size());
    const auto n = static_cast<size_t>(in.gcount());
    for (size_t done = 0; ok && done < n;) {
      const ssize_t w = Smbc().smbc_getFunctionWrite(context.get())(context.get(), remote,
                                                                    buffer.data() + done, n - done);
      if (w <= 0)
        ok = false;
      else
        done += static_cast<size_t>(w);
    }
  }
  ok = ok && !in.bad();
  if (Smbc().smbc_getFunctionClose(context.get())(context.get(), remote) != 0) ok = false;
  return ok;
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
      if (n <= 0) break;
      out.write(buffer.data(), n);
      ok = static_cast<bool>(out);
    }
  }
  Smbc().smbc_getFunctionClose(context.get())(context.get(), remote);
  std::error_code ec;
  if (ok) fs::rename(partial, localFile, ec);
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
  SMBCFILE* folder = Smbc().smbc_getFunctionOpendir(context.get())(context.get(), Url({}).c_str());
  if (!folder) return false;
  Smbc().smbc_getFunctionClosedir(context.get())(context.get(), folder);
  return true;
}
