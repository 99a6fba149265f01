// A simulated unit on a pseudo-terminal, for trying the program without a car:
//   orvel_sim_unit <ports folder> <port number>
// links <ports folder>/com<port number> to the unit and answers until interrupted.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "main/config_image.h"
#include "sim/pty_unit.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <ports folder> <port number>\n", argv[0]);
    return 2;
  }
  const int port = std::atoi(argv[2]);
  orvel::sim::PtyUnit unit;
  if (!unit.ok() || !unit.LinkInto(argv[1], port)) {
    std::fprintf(stderr, "no pseudo-terminal for the simulated unit\n");
    return 1;
  }
  // Both settings areas start with the program's defaults, so a first read shows sensible values.
  unit.WithUnit([](orvel::sim::SimUnit& u) {
    for (int i = 0; i < orvel::kSettingsBlockSize; ++i) {
      u.memory[orvel::kSettingsAddress + i] = orvel::DefaultImage[i];
      u.memory[orvel::kSettingsAddress + orvel::kSettingsCopyOffset + i] = orvel::DefaultImage[i];
    }
    return 0;
  });
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  unit.Start();
  std::printf("simulated unit on %s as COM%d\n", unit.slavePath().c_str(), port);
  std::fflush(stdout);
  while (!stopRequested) pause();
  unit.Stop();
  return 0;
}
