#pragma once
// KelvoKit is built with hidden symbols; what other programs may use is marked
// with KELVOKIT_API. Code inside the library needs no mark to call it.

#define KELVOKIT_API __attribute__((visibility("default")))
