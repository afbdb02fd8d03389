// Saves one section of settings over and over, every key of a round carrying the round's number,
// until it is killed. The tests kill it mid-write and then read what it left behind.
#include <cstdio>

#include "platform/core/IniFile.h"

int main() {
  TIniFile ini(QStringLiteral("halvex.INI"));
  for (int round = 0;; ++round) {
    for (int key = 0; key < 17; ++key) {
      ini.WriteString(QStringLiteral("Config"), QStringLiteral("Key%1").arg(key),
                      QStringLiteral("round %1 ").arg(round).repeated(20));
      ini.UpdateFile();
    }
    if (round == 0) {
      std::puts("ready");
      std::fflush(stdout);
    }
  }
}
