#pragma once
// Exit codes of the Access reader program (tolvane-mdbread); anything else is a failure
// of the reading itself (a crash, an allocation past the memory limit).
constexpr int kMdbReaderOk = 0;
constexpr int kMdbReaderReadFailed = 10;
constexpr int kMdbReaderWriteFailed = 11;
constexpr int kMdbReaderBadArguments = 12;
