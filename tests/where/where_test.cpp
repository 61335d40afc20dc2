// gaugefit-where and the run script's choice between the user's simulator and
// the demo, each run as a child process with HOME, XDG_CONFIG_HOME and
// WINEPREFIX pointing into a temporary folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

struct Outcome {
  int status = -1;  // exit status, -1 when the child did not exit normally
  std::string out;  // what it printed on standard output
};

// Runs `args` with exactly the environment `env` and collects its output.
Outcome Run(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  Outcome outcome;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) {
    ADD_FAILURE() << "pipe failed";
    return outcome;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  if (pid < 0) {
    ::close(pipeFds[0]);
    ADD_FAILURE() << "fork failed";
    return outcome;
  }
  char buf[4096];
  ssize_t n;
  while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) outcome.out.append(buf, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int wstatus = 0;
  if (::waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) outcome.status = WEXITSTATUS(wstatus);
  return outcome;
}

// `text` with every '@' replaced by `dir`.
std::string Expand(const std::string& text, const std::string& dir) {
  std::string out;
  for (char c : text) {
    if (c == '@') {
      out += dir;
    } else {
      out += c;
    }
  }
  return out;
}

const char* const kRegistryHeader = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win32\n\n";
const char* const kFs2004Key = R"([Software\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0] 1700000000)";
const char* const kFsxKey = R"([Software\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0] 1700000000)";

// A made-up user under a temporary folder @: home @/home, config folder
// @/config and Wine prefix @/wine, the last two not there until used.
class MadeUpHome {
 public:
  MadeUpHome() { dir.MakeDir("home"); }

  std::string SettingsFile() const { return dir / "config/Gaugefit.cfg"; }
  void WriteSettings(const std::string& content) const {
    dir.Write("config/Gaugefit.cfg", Expand(content, dir.path()));
  }

  // Installs the prefix's drive C: and its machine hive with `keys`, each
  // a key line followed by its values in the registry file's quoting.
  void WriteRegistry(const std::string& keys) const {
    dir.MakeDir("wine/drive_c");
    dir.MakeDir("wine/dosdevices");
    EXPECT_EQ(::symlink("../drive_c", (dir / "wine/dosdevices/c:").c_str()), 0);
    dir.Write("wine/system.reg", kRegistryHeader + keys);
  }

  std::vector<std::string> Env() const {
    const char* path = std::getenv("PATH");
    return {"HOME=" + (dir / "home"), "XDG_CONFIG_HOME=" + (dir / "config"), "WINEPREFIX=" + (dir / "wine"),
            std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin"),
            std::string("GAUGEFIT_BUILD_DIR=") + GAUGEFIT_BINARY_DIR};
  }

  Outcome Where(const std::string& arg) const {
    std::vector<std::string> args = {GAUGEFIT_WHERE_PROGRAM};
    if (!arg.empty()) args.push_back(arg);
    return Run(args, Env());
  }

  Outcome RunScript(const std::vector<std::string>& options) const {
    std::vector<std::string> args = {"/bin/bash", std::string(GAUGEFIT_SOURCE_DIR) + "/scripts/run"};
    args.insert(args.end(), options.begin(), options.end());
    return Run(args, Env());
  }

  // Settings file content, or "(none)" when there is none.
  std::string Settings() const { return FileExists(SettingsFile()) ? ReadFileOrFail(SettingsFile()) : "(none)"; }

  TempDir dir;
};

struct WhereCase {
  const char* name;
  std::optional<std::string> settings;  // Gaugefit.cfg, '@' for the temporary folder
  std::optional<std::string> registry;  // keys of the prefix's system.reg; none: no prefix
  std::vector<const char*> folders;     // folders made under @
  const char* file;                     // a plain file made under @, or null
  const char* expected;                 // --tab output, '@' for the temporary folder
  int status;
};

const std::string kFs2004InProgramFiles = std::string(kFs2004Key) + "\n\"EXE Path\"=\"C:\\\\Program Files\\\\FS9\"\n\n";
const std::string kFsxOnC = std::string(kFsxKey) + "\n\"SetupPath\"=\"C:\\\\FSX\\\\\"\n\n";

const std::vector<WhereCase>& WhereCases() {
  static const std::vector<WhereCase> cases = {
      {"Nothing", std::nullopt, std::nullopt, {}, nullptr, "FS2004\tnone\tnone\t\nFSX\tnone\tnone\t\n", 1},
      {"EmptyPrefixAndSettings",
       "[GENERAL]\nLastUsedVer=FSX\n",
       "",
       {},
       nullptr,
       "FS2004\tnone\tnone\t\nFSX\tnone\tnone\t\n",
       1},
      {"FolderChosenByHand",
       "[GENERAL]\nFSXDir=@/sims/FSX\n",
       std::nullopt,
       {"sims/FSX"},
       nullptr,
       "FS2004\tnone\tnone\t\nFSX\tsettings\texists\t@/sims/FSX\n",
       0},
      // The registry's path is found in the prefix without regard to case.
      {"RegistryFolder",
       std::nullopt,
       kFs2004InProgramFiles,
       {"wine/drive_c/program files/Fs9"},
       nullptr,
       "FS2004\tregistry\texists\t@/wine/drive_c/program files/Fs9\nFSX\tnone\tnone\t\n",
       0},
      {"RegistryFolderGone",
       std::nullopt,
       kFsxOnC,
       {},
       nullptr,
       "FS2004\tnone\tnone\t\nFSX\tregistry\tmissing\t@/wine/drive_c/FSX/\n",
       1},
      // A folder key in the settings file wins over the registry, even empty;
      // a plain file is not a folder.
      {"SettingsWinOverRegistry",
       "[GENERAL]\nfs9Dir=\nFSXDir=@/notes.txt\n",
       (kFs2004InProgramFiles + kFsxOnC),
       {"wine/drive_c/Program Files/FS9", "wine/drive_c/FSX"},
       "notes.txt",
       "FS2004\tsettings\tnone\t\nFSX\tsettings\tmissing\t@/notes.txt\n",
       1},
      // A tab or line break in a name cannot split or add a line.
      {"ControlCharactersInAName",
       "[GENERAL]\nFSXDir=@/odd\tname\n",
       std::nullopt,
       {"odd\tname"},
       nullptr,
       "FS2004\tnone\tnone\t\nFSX\tsettings\texists\t@/odd?name\n",
       0},
  };
  return cases;
}

void PrintTo(const WhereCase& c, std::ostream* os) { *os << c.name; }

class WhereTest : public ::testing::TestWithParam<WhereCase> {};

TEST_P(WhereTest, ReportsEachFolderAndItsSourceWithoutWritingSettings) {
  const WhereCase& c = GetParam();
  MadeUpHome home;
  if (c.settings) home.WriteSettings(*c.settings);
  if (c.registry) home.WriteRegistry(*c.registry);
  for (const char* folder : c.folders) home.dir.MakeDir(folder);
  if (c.file != nullptr) home.dir.Write(c.file, "not a folder\n");
  const std::string settingsBefore = home.Settings();

  const Outcome tab = home.Where("--tab");
  EXPECT_EQ(tab.out, Expand(c.expected, home.dir.path()));
  EXPECT_EQ(tab.status, c.status);

  // The readable form reaches the same verdict.
  const Outcome text = home.Where("");
  EXPECT_EQ(text.status, c.status);
  EXPECT_NE(text.out.find("Settings file: " + home.SettingsFile()), std::string::npos) << text.out;

  // Only read: not even LastUsedVer is written.
  EXPECT_EQ(home.Settings(), settingsBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, WhereTest, ::testing::ValuesIn(WhereCases()),
                         [](const ::testing::TestParamInfo<WhereCase>& param) { return param.param.name; });

TEST(WhereTextTest, NamesTheFolderItsSourceAndWhetherItExists) {
  MadeUpHome home;
  home.WriteRegistry(kFs2004InProgramFiles + kFsxOnC);
  const std::string fs9 = home.dir.MakeDir("wine/drive_c/Program Files/FS9");
  home.WriteSettings("[GENERAL]\nLastUsedVer=fsx\n");

  const Outcome text = home.Where("");
  EXPECT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("Opens on:      FSX (last used)"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("FS2004  " + fs9 + "\n        from the Wine prefix's registry; the folder exists\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("FSX     " + (home.dir / "wine/drive_c/FSX/") +
                          "\n        from the Wine prefix's registry; the folder does not exist\n"),
            std::string::npos)
      << text.out;
}

TEST(WhereTextTest, RejectsAnUnknownArgument) {
  MadeUpHome home;
  const Outcome outcome = home.Where("--tabs");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
}

struct ScriptCase {
  const char* name;
  std::optional<std::string> registry;  // keys of the prefix's system.reg; none: no prefix
  std::vector<const char*> folders;
  std::vector<std::string> options;
  const char* expected;
};

const std::vector<ScriptCase>& ScriptCases() {
  static const std::vector<ScriptCase> cases = {
      {"FreshHomeStartsOnTheDemo",
       std::nullopt,
       {},
       {"--dry-run"},
       "would start: demo (no FS2004 or FSX folder found)\n"},
      {"SimulatorInThePrefixStartsOnIt",
       kFs2004InProgramFiles,
       {"wine/drive_c/Program Files/FS9"},
       {"--dry-run"},
       "would start: own (FS2004 found)\n"},
      {"BothSimulatorsFound",
       (kFs2004InProgramFiles + kFsxOnC),
       {"wine/drive_c/Program Files/FS9", "wine/drive_c/FSX"},
       {"--dry-run"},
       "would start: own (FS2004 and FSX found)\n"},
      {"RegistryNamesAFolderThatIsGone",
       kFs2004InProgramFiles,
       {},
       {"--dry-run"},
       "would start: demo (no FS2004 or FSX folder found)\n"},
      {"OwnForcedOnAFreshHome", std::nullopt, {}, {"--own", "--dry-run"}, "would start: own (asked for with --own)\n"},
      {"DemoForcedOverAFoundSimulator",
       kFs2004InProgramFiles,
       {"wine/drive_c/Program Files/FS9"},
       {"--dry-run", "--demo"},
       "would start: demo (asked for with --demo)\n"},
  };
  return cases;
}

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class RunScriptTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(RunScriptTest, DryRunPrintsTheChoice) {
  const ScriptCase& c = GetParam();
  MadeUpHome home;
  if (c.registry) home.WriteRegistry(*c.registry);
  for (const char* folder : c.folders) home.dir.MakeDir(folder);

  const Outcome outcome = home.RunScript(c.options);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, c.expected);
  EXPECT_FALSE(FileExists(home.SettingsFile()));
}

INSTANTIATE_TEST_SUITE_P(Cases, RunScriptTest, ::testing::ValuesIn(ScriptCases()),
                         [](const ::testing::TestParamInfo<ScriptCase>& param) { return param.param.name; });

TEST(RunScriptArgsTest, RefusesOwnAndDemoTogetherAndUnknownOptions) {
  MadeUpHome home;
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--own", "--demo", "--dry-run"}, std::vector<std::string>{"--dryrun"}}) {
    const Outcome outcome = home.RunScript(options);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
  }
}

}  // namespace
