// A library whose functions take their arguments in every way the x86-64 calling convention has: all six
// integer registers, all eight vector registers, the stack, a variadic call (with its count of vector
// registers in al), a float, and a structure returned through a hidden pointer. The stubs' test binds
// them on demand and calls each one first, through the binder, and then through its bound slot.
#include <stdarg.h>
#include <stdio.h>

double probe_registers(long a, long b, long c, long d, long e, long f, double x0, double x1, double x2, double x3,
                       double x4, double x5, double x6, double x7, long onStack, double alsoOnStack) {
  return (double)(a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f) + x0 + 2 * x1 + 3 * x2 + 4 * x3 + 5 * x4 + 6 * x5 +
         7 * x6 + 8 * x7 + 100.0 * (double)onStack + 1000.0 * alsoOnStack;
}

int probe_format(char* out, unsigned long size, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int written = vsnprintf(out, size, format, arguments);
  va_end(arguments);
  return written;
}

float probe_scale(float value, int times) { return value * (float)times; }

struct ProbeTriple {
  long first, second, third;
};

struct ProbeTriple probe_reverse(long a, long b, long c) {
  struct ProbeTriple t = {c, b, a};
  return t;
}
