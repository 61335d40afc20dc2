// A made-up user for one test: a home folder and a Wine prefix in a private
// temporary folder, with HOME, XDG_CONFIG_HOME and WINEPREFIX pointing at
// them for as long as the object lives (the old values come back after).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/env.h"
#include "tests/support/temp_dir.h"

// HOME=<tmp>/home (with .config), XDG_CONFIG_HOME unset, WINEPREFIX=<tmp>/prefix
// with drive_c and dosdevices/c: -> ../drive_c.
class FakeUser {
 public:
  FakeUser() {
    home = dir.MakeDir("home");
    dir.MakeDir("home/.config");
    prefix = dir.MakeDir("prefix");
    dir.MakeDir("prefix/drive_c");
    dir.MakeDir("prefix/dosdevices");
    EXPECT_EQ(::symlink("../drive_c", (prefix + "/dosdevices/c:").c_str()), 0);
    homeVar.Set(home);
    xdgVar.Unset();
    prefixVar.Set(prefix);
  }

  // Writes the prefix's machine hive: Wine's header and then `body`.
  void WriteSystemReg(const std::string& body) const {
    dir.Write("prefix/system.reg",
              "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n" + body);
  }
  // Makes <prefix>/drive_c/<relative> and returns its full path.
  std::string MakeOnC(const std::string& relative) const { return dir.MakeDir("prefix/drive_c/" + relative); }
  std::string SettingsFile() const { return home + "/.config/Gaugefit.cfg"; }

  EnvVar homeVar{"HOME"};
  EnvVar xdgVar{"XDG_CONFIG_HOME"};
  EnvVar prefixVar{"WINEPREFIX"};
  TempDir dir;
  std::string home;
  std::string prefix;
};
