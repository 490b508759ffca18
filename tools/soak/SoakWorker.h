#pragma once

#include <QtGlobal>

// One process of the soak: on the catalogue of the application context, `saves` saves of its own
// idioms (add, change, delete) through the user dictionary's path, searches in between, every
// event logged to stdout (SoakLog). Gives the process's exit code.
int runSoakWorker(int worker, int saves, quint32 seed);
