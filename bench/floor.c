/* The floor of start-up: a program of the same build that only prints one
   line, linked as korvane is. bench/run times it as it times the others. */
#include <stdio.h>

int main(void) {
  puts("ready");
  return 0;
}
