// Prints its arguments after the first, each translated through the catalogue of the language given
// first, as the running program finds it.
#include <cstdio>

#include "platform/translation.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  orvel::UseLanguage(argv[1]);
  for (int i = 2; i < argc; ++i) std::puts(orvel::_(argv[i]).c_str());
  return 0;
}
