// Holds the precompiled headers that the tests, benchmarks and tools reuse.
