// For tests that drive real Qt dialogs.
#pragma once

#include "tests/support/wait.h"
