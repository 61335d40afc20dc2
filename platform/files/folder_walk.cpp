#include "platform/files/folder_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/folder_walk_linux.h"

namespace {

struct ScopeFolder {
  int fd = -1;         // -1: the folder could not be opened
  std::string prefix;  // the folder's path as given, ending in '/'
};

std::vector<ScopeFolder>& ThisThreadScopes() {
  thread_local std::vector<ScopeFolder> scopes;  // the innermost last
  return scopes;
}

}  // namespace

FolderWalkScope::FolderWalkScope(const char* folder) {
  ScopeFolder scope;
  try {
    if (folder != nullptr && *folder != '\0') {
      // Opened as a place to walk from only: nothing is read through it.
      scope.fd = ::open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (scope.fd >= 0) {
        scope.prefix = folder;
        if (scope.prefix.back() != '/') scope.prefix += '/';
      }
    }
    ThisThreadScopes().push_back(std::move(scope));
    m_pushed = true;
  } catch (const std::bad_alloc&) {
    // No scope: every path is walked whole.
    if (scope.fd >= 0) ::close(scope.fd);
  }
}

FolderWalkScope::~FolderWalkScope() {
  if (!m_pushed) return;
  std::vector<ScopeFolder>& scopes = ThisThreadScopes();
  if (scopes.back().fd >= 0) ::close(scopes.back().fd);
  scopes.pop_back();
}

bool WalkFromScopeFolder(const char* path, int* fd, const char** rest) {
  const std::vector<ScopeFolder>& scopes = ThisThreadScopes();
  if (scopes.empty() || scopes.back().fd < 0) return false;
  const ScopeFolder& scope = scopes.back();
  if (std::strncmp(path, scope.prefix.data(), scope.prefix.size()) != 0) return false;
  const char* tail = path + scope.prefix.size();
  // The folder itself, or a path that goes on with another '/', is walked whole.
  if (*tail == '\0' || *tail == '/') return false;
  *fd = scope.fd;
  *rest = tail;
  return true;
}
