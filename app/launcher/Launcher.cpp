// The program users start: it runs the real program beside it with the launch environment.
// Only the C and C++ runtimes (no Qt, no VTK): the extra exec costs about a millisecond.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/launcher/LaunchEnvironment.h"

int main(int argc, char* argv[]) {
  std::string self(PATH_MAX, '\0');
  const ssize_t length = readlink("/proc/self/exe", self.data(), self.size());
  if (length <= 0 || static_cast<size_t>(length) >= self.size()) {
    std::fprintf(stderr, "%s: cannot find where it is installed\n", launch::kLauncherName);
    return 127;
  }
  self.resize(static_cast<size_t>(length));
  const std::string program = self.substr(0, self.rfind('/') + 1) + launch::kProgramName;

  launch::SetLaunchTunables();
  std::vector<char*> arguments{const_cast<char*>(program.c_str())};
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
  arguments.push_back(nullptr);
  execv(program.c_str(), arguments.data());
  std::fprintf(stderr, "%s: cannot start %s: %s\n", launch::kLauncherName, program.c_str(),
               std::strerror(errno));
  return 127;
}
