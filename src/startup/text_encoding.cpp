#include "startup/text_encoding.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

void UseUtf8Text() {
  if (!std::setlocale(LC_ALL, "")) {
    // A locale that this system does not have: the toolkit would fall back to C.
    setenv("LC_ALL", "C.UTF-8", 1);
  } else if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    const char* ctype = std::setlocale(LC_CTYPE, nullptr);
    if (ctype && (std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0))
      setenv(Set("LC_ALL") ? "LC_ALL" : "LC_CTYPE", "C.UTF-8", 1);
  }
  std::setlocale(LC_ALL, "C");
}
