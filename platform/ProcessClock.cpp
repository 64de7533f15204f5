#include "ProcessClock.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

int64_t ProcessAgeMs() {
  std::ifstream statFile("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
  // Field 22, the start time in clock ticks since boot, counted after the
  // command name's closing parenthesis (the name may hold spaces).
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  for (int i = 3; i < 22 && fields >> field; ++i) {
  }
  long long startTicks = 0;
  fields >> startTicks;
  double uptime = 0;
  std::ifstream("/proc/uptime") >> uptime;
  return static_cast<int64_t>(uptime * 1000.0 - startTicks * 1000.0 / sysconf(_SC_CLK_TCK));
}
