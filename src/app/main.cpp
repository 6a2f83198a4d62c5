// Entry point of lastschrift: arguments and environment are not used.
#include "app/run.h"

int main() {
  return lastschrift::run();
}
