// Starts the built program where it cannot show its dialog and checks that it
// says why and how to run it, and exits with status 2 instead of aborting.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

struct ProgramRun {
  int status = -1;  // exit status; -1 when the program did not exit by itself
  std::string output;
};

// Runs the program with only the given environment, its standard error
// taken with its output.
ProgramRun RunProgram(const std::string& environment) {
  const std::string command = "env -i " + environment + " '" GAUGEFIT_PROGRAM "' 2>&1 </dev/null";
  ProgramRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int wait = ::pclose(pipe);
  if (wait != -1 && WIFEXITED(wait)) run.status = WEXITSTATUS(wait);
  return run;
}

struct StartCase {
  const char* name;
  std::string environment;
  const char* says;
};

TEST(ProgramStart, WithoutAUsableDisplaySaysHowToRunAndExits) {
  TempDir dir;
  const std::string common = "HOME=" + dir.path() + " XDG_CONFIG_HOME=" + dir.path() + " XDG_RUNTIME_DIR=" + dir.path();
  const std::vector<StartCase> cases = {
      {"no display at all", common, "no graphical desktop found"},
      {"empty DISPLAY", common + " DISPLAY=", "no graphical desktop found"},
      // Nothing listens at display 32123, and its authority file is missing.
      {"X display that cannot be opened", common + " DISPLAY=:32123 XAUTHORITY=" + dir.path() + "/none",
       "the display could not be opened (DISPLAY=:32123)"},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = RunProgram(c.environment);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("xvfb-run -a"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Reinstalling"), std::string::npos) << run.output;
  }
}

}  // namespace
