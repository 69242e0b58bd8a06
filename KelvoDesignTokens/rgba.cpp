#include "KelvoDesignTokens/rgba.h"

#include "KelvoDesignTokens/hash_mix.h"

namespace kelvo {

void hashAppend(std::size_t& seed, const RGBA& colour) {
    hashMix(seed, colour.r);
    hashMix(seed, colour.g);
    hashMix(seed, colour.b);
    hashMix(seed, colour.a);
}

}  // namespace kelvo
