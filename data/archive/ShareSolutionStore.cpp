#include "data/archive/ShareSolutionStore.h"

#include <fcntl.h>
#include <libsmbclient.h>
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
  const auto* credentials = static_cast<const Credentials*>(smbc_getOptionUserData(context));
  // An empty account keeps libsmbclient's default: the caller's own user name.
  if (!credentials->user.empty()) {
    std::strncpy(user, credentials->user.c_str(), userLength - 1);
    user[userLength - 1] = 0;
  }
  std::strncpy(password, credentials->password.c_str(), passwordLength - 1);
  password[passwordLength - 1] = 0;
}

struct ContextDeleter {
  void operator()(SMBCCTX* context) const { smbc_free_context(context, 1); }
};
using ContextPtr = std::unique_ptr<SMBCCTX, ContextDeleter>;

ContextPtr MakeContext(Credentials& credentials) {
  ContextPtr context(smbc_new_context());
  if (!context) return nullptr;
  smbc_setDebug(context.get(), 0);
  smbc_setOptionUserData(context.get(), &credentials);
  smbc_setFunctionAuthDataWithContext(context.get(), FillCredentials);
  // A wrong password must fail, not fall back to a guest login.
  smbc_setOptionNoAutoAnonymousLogin(context.get(), 1);
  if (!smbc_init_context(context.get())) return nullptr;
  return context;
}

std::string Encode(const std::string& text) {
  std::vector<char> out(text.size() * 3 + 1);
  std::string copy = text;
  smbc_urlencode(out.data(), copy.data(), static_cast<int>(out.size()));
  return out.data();
}

}  // namespace

std::string ShareSolutionStore::Url(const std::wstring& name) const {
  std::string url = "smb://" + plat::WideToUtf8(config_.shareServer);
  if (config_.sharePort > 0) url += ":" + std::to_string(config_.sharePort);
  url += "/" + Encode(plat::WideToUtf8(config_.shareName));
  if (!name.empty()) url += "/" + Encode(plat::WideToUtf8(name));
  return url;
}

bool ShareSolutionStore::CopyToShare(const fs::path& localFile, const std::wstring& name) const {
  std::ifstream in(localFile, std::ios::binary);
  if (!in) return false;
  Credentials credentials{plat::WideToUtf8(config_.shareUser),
                          plat::WideToUtf8(config_.sharePassword)};
  ContextPtr context = MakeContext(credentials);
  if (!context) return false;
  SMBCFILE* remote = smbc_getFunctionOpen(context.get())(context.get(), Url(name).c_str(),
                                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!remote) return false;
  bool ok = true;
  std::vector<char> buffer(1 << 16);
  while (ok && in) {
    in.read(buffer.data(), buffer.size());
    const auto n = static_cast<size_t>(in.gcount());
    for (size_t done = 0; ok && done < n;) {
      const ssize_t w = smbc_getFunctionWrite(context.get())(context.get(), remote,
                                                             buffer.data() + done, n - done);
      if (w <= 0)
        ok = false;
      else
        done += static_cast<size_t>(w);
    }
  }
  ok = ok && !in.bad();
  if (smbc_getFunctionClose(context.get())(context.get(), remote) != 0) ok = false;
  return ok;
}

bool ShareSolutionStore::CopyFromShare(const std::wstring& name, const fs::path& localFile) const {
  Credentials credentials{plat::WideToUtf8(config_.shareUser),
                          plat::WideToUtf8(config_.sharePassword)};
  ContextPtr context = MakeContext(credentials);
  if (!context) return false;
  SMBCFILE* remote =
      smbc_getFunctionOpen(context.get())(context.get(), Url(name).c_str(), O_RDONLY, 0);
  if (!remote) return false;
  const fs::path partial = localFile.string() + ".part";
  bool ok = true;
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    ok = static_cast<bool>(out);
    std::vector<char> buffer(1 << 16);
    while (ok) {
      const ssize_t n =
          smbc_getFunctionRead(context.get())(context.get(), remote, buffer.data(), buffer.size());
      if (n < 0) ok = false;
      if (n <= 0) break;
      out.write(buffer.data(), n);
      ok = static_cast<bool>(out);
    }
  }
  smbc_getFunctionClose(context.get())(context.get(), remote);
  std::error_code ec;
  if (ok) fs::rename(partial, localFile, ec);
  if (!ok || ec) {
    fs::remove(partial, ec);
    return false;
  }
  return true;
}

bool ShareSolutionStore::CanConnect() const {
  Credentials credentials{plat::WideToUtf8(config_.shareUser),
                          plat::WideToUtf8(config_.sharePassword)};
  ContextPtr context = MakeContext(credentials);
  if (!context) return false;
  SMBCFILE* folder = smbc_getFunctionOpendir(context.get())(context.get(), Url({}).c_str());
  if (!folder) return false;
  smbc_getFunctionClosedir(context.get())(context.get(), folder);
  return true;
}
