// The floor for the Windows scan benchmark: list the aircraft root, then open and
// read every aircraft.cfg whole, through this system's own file calls. No
// scan can do less work. Returns the bytes read.
#pragma once

#include <cstddef>
#include <string>

std::size_t ReadEveryCfg(const std::string& root);
