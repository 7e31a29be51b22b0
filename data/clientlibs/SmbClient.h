#pragma once
// libsmbclient, loaded on first use: it brings about a hundred libraries of its own, and only
// installations that keep projects on a network share need it.
#include <libsmbclient.h>

#include <memory>
#include <string>

// The client functions the program calls.
// clang-format off
#define TOLVANE_SMBCLIENT_FUNCTIONS(X)                                                        \
  X(smbc_new_context) X(smbc_free_context) X(smbc_init_context) X(smbc_setDebug)              \
  X(smbc_setOptionUserData) X(smbc_getOptionUserData) X(smbc_setFunctionAuthDataWithContext)  \
  X(smbc_setOptionNoAutoAnonymousLogin) X(smbc_urlencode) X(smbc_getFunctionOpen)             \
  X(smbc_getFunctionRead) X(smbc_getFunctionWrite) X(smbc_getFunctionClose)                   \
  X(smbc_getFunctionOpendir) X(smbc_getFunctionClosedir)
// clang-format on

/// The client's functions, under their own names.
struct SmbClientApi {
#define TOLVANE_SMBCLIENT_MEMBER(name) decltype(&::name) name = nullptr;
  TOLVANE_SMBCLIENT_FUNCTIONS(TOLVANE_SMBCLIENT_MEMBER)
#undef TOLVANE_SMBCLIENT_MEMBER
};

/// The library file the program loads.
inline constexpr const char* kSmbClientLibrary = "libsmbclient.so.0";

/// Loads the client from `fileName`; nullptr, with `error` saying why, when the library or one
/// of its functions is missing.
std::unique_ptr<const SmbClientApi> LoadSmbClientApi(const char* fileName, std::string& error);

/// The process's client, loaded at the first call from any thread; nullptr when missing.
const SmbClientApi* SmbClient();
/// The user's message for a missing client, naming the library and the loader's reason
/// ("" while the client is there). Traced once, when the client is first found missing.
std::wstring SmbClientMissingText();

/// Loads the process's client from another file (tests: a library that is not there). Only
/// before the first SmbClient call.
void UseSmbClientLibraryForTests(const char* fileName);

/// The loaded client, where a context it gave shows that it is there.
inline const SmbClientApi& Smbc() { return *SmbClient(); }
