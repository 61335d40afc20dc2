// The separator between the components of a path on this system, as a string
// literal so that it joins into format strings: "%s" PATH_SEP "Aircraft".
// What the user is shown is then a path of their own system.
#pragma once

#ifdef _WIN32
#define PATH_SEP "\\"
#else
#define PATH_SEP "/"
#endif
