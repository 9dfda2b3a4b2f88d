// The probe library's calls, in an archive of their own, from which the stubs are made as the program's
// stubs are made from its archives.
#include "tests/stubs/StubProbeCalls.h"

double probe_registers(long a, long b, long c, long d, long e, long f, double x0, double x1, double x2, double x3,
                       double x4, double x5, double x6, double x7, long onStack, double alsoOnStack);
int probe_format(char* out, unsigned long size, const char* format, ...);
float probe_scale(float value, int times);
struct ProbeTriple {
  long first, second, third;
};
struct ProbeTriple probe_reverse(long a, long b, long c);

double callProbeRegisters(void) {
  return probe_registers(1, 2, 3, 4, 5, 6, 0.5, 0.25, 0.125, 1.5, 2.5, 3.5, 4.5, 5.5, 7, 0.75);
}

int callProbeFormat(char* out, unsigned long size) {
  return probe_format(out, size, "%d %s %.2f %ld %.3f %c %.1f %.1f %.1f %.1f %.1f %.1f %.1f %d", 42, "sheet", 1.25, 9000000000L,
                      -2.5, 'x', 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.5, -7);
}

float callProbeScale(void) { return probe_scale(1.5f, 3); }

long callProbeReverse(void) {
  struct ProbeTriple t = probe_reverse(1, 2, 3);
  return t.first * 100 + t.second * 10 + t.third;
}
