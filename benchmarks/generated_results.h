// Realistic results of a given size for the benchmarks, made once by
// tools/make_result.py and kept in the temporary folder.
#pragma once

#include <string>

namespace tessel::bench {

// The file of about `elements` difference elements (seed 1); empty when the
// generator failed.
std::string GeneratedResult(long elements);

}  // namespace tessel::bench
