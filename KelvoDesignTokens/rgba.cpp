/*
 * Hashes a colour by feeding its channels, alpha last, into the caller's seed.
 */
#include "KelvoDesignTokens/rgba.h"

#include "engine/base/hash_mix.h"

namespace kelvo {

void hashAppend(std::size_t& seed, const RGBA& colour) {
    hash_mix(seed, colour.r);
    hash_mix(seed, colour.g);
    hash_mix(seed, colour.b);
    hash_mix(seed, colour.a);
}

}  // namespace kelvo
