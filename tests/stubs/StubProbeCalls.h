#pragma once
// Calls into the probe library with fixed arguments (StubProbeLibrary.c says why each one).
#ifdef __cplusplus
extern "C" {
#endif
double callProbeRegisters(void);
int callProbeFormat(char* out, unsigned long size);
float callProbeScale(void);
long callProbeReverse(void);
#ifdef __cplusplus
}
#endif
