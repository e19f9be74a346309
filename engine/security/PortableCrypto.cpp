/*
 * Checks Ed25519 signatures and computes SHA-2 digests and base64 in plain C++. The parts meet in
 * Verify: it hashes R, the public key and the message with SHA-512, reduces the digest modulo the
 * group order to k, and compares S·B − k·A with R. The curve points rest on field elements whose
 * limbs may be negative or wider than 16 bits between operations; mul carries them back, and pack
 * alone gives the unique form, so field values are compared only after packing.
 */
#include "engine/security/PortableCrypto.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

// ---- SHA-256 and SHA-512

constexpr std::uint32_t kK256[64] = {
    0x428a2f98U, 0x71374491U, 0xb5c0fbcfU, 0xe9b5dba5U, 0x3956c25bU, 0x59f111f1U, 0x923f82a4U, 0xab1c5ed5U,
    0xd807aa98U, 0x12835b01U, 0x243185beU, 0x550c7dc3U, 0x72be5d74U, 0x80deb1feU, 0x9bdc06a7U, 0xc19bf174U,
    0xe49b69c1U, 0xefbe4786U, 0x0fc19dc6U, 0x240ca1ccU, 0x2de92c6fU, 0x4a7484aaU, 0x5cb0a9dcU, 0x76f988daU,
    0x983e5152U, 0xa831c66dU, 0xb00327c8U, 0xbf597fc7U, 0xc6e00bf3U, 0xd5a79147U, 0x06ca6351U, 0x14292967U,
    0x27b70a85U, 0x2e1b2138U, 0x4d2c6dfcU, 0x53380d13U, 0x650a7354U, 0x766a0abbU, 0x81c2c92eU, 0x92722c85U,
    0xa2bfe8a1U, 0xa81a664bU, 0xc24b8b70U, 0xc76c51a3U, 0xd192e819U, 0xd6990624U, 0xf40e3585U, 0x106aa070U,
    0x19a4c116U, 0x1e376c08U, 0x2748774cU, 0x34b0bcb5U, 0x391c0cb3U, 0x4ed8aa4aU, 0x5b9cca4fU, 0x682e6ff3U,
    0x748f82eeU, 0x78a5636fU, 0x84c87814U, 0x8cc70208U, 0x90befffaU, 0xa4506cebU, 0xbef9a3f7U, 0xc67178f2U};
constexpr std::uint64_t kK512[80] = {
    0x428a2f98d728ae22ULL, 0x7137449123ef65cdULL, 0xb5c0fbcfec4d3b2fULL, 0xe9b5dba58189dbbcULL,
    0x3956c25bf348b538ULL, 0x59f111f1b605d019ULL, 0x923f82a4af194f9bULL, 0xab1c5ed5da6d8118ULL,
    0xd807aa98a3030242ULL, 0x12835b0145706fbeULL, 0x243185be4ee4b28cULL, 0x550c7dc3d5ffb4e2ULL,
    0x72be5d74f27b896fULL, 0x80deb1fe3b1696b1ULL, 0x9bdc06a725c71235ULL, 0xc19bf174cf692694ULL,
    0xe49b69c19ef14ad2ULL, 0xefbe4786384f25e3ULL, 0x0fc19dc68b8cd5b5ULL, 0x240ca1cc77ac9c65ULL,
    0x2de92c6f592b0275ULL, 0x4a7484aa6ea6e483ULL, 0x5cb0a9dcbd41fbd4ULL, 0x76f988da831153b5ULL,
    0x983e5152ee66dfabULL, 0xa831c66d2db43210ULL, 0xb00327c898fb213fULL, 0xbf597fc7beef0ee4ULL,
    0xc6e00bf33da88fc2ULL, 0xd5a79147930aa725ULL, 0x06ca6351e003826fULL, 0x142929670a0e6e70ULL,
    0x27b70a8546d22ffcULL, 0x2e1b21385c26c926ULL, 0x4d2c6dfc5ac42aedULL, 0x53380d139d95b3dfULL,
    0x650a73548baf63deULL, 0x766a0abb3c77b2a8ULL, 0x81c2c92e47edaee6ULL, 0x92722c851482353bULL,
    0xa2bfe8a14cf10364ULL, 0xa81a664bbc423001ULL, 0xc24b8b70d0f89791ULL, 0xc76c51a30654be30ULL,
    0xd192e819d6ef5218ULL, 0xd69906245565a910ULL, 0xf40e35855771202aULL, 0x106aa07032bbd1b8ULL,
    0x19a4c116b8d2d0c8ULL, 0x1e376c085141ab53ULL, 0x2748774cdf8eeb99ULL, 0x34b0bcb5e19b48a8ULL,
    0x391c0cb3c5c95a63ULL, 0x4ed8aa4ae3418acbULL, 0x5b9cca4f7763e373ULL, 0x682e6ff3d6b2b8a3ULL,
    0x748f82ee5defb2fcULL, 0x78a5636f43172f60ULL, 0x84c87814a1f0ab72ULL, 0x8cc702081a6439ecULL,
    0x90befffa23631e28ULL, 0xa4506cebde82bde9ULL, 0xbef9a3f7b2c67915ULL, 0xc67178f2e372532bULL,
    0xca273eceea26619cULL, 0xd186b8c721c0c207ULL, 0xeada7dd6cde0eb1eULL, 0xf57d4f7fee6ed178ULL,
    0x06f067aa72176fbaULL, 0x0a637dc5a2c898a6ULL, 0x113f9804bef90daeULL, 0x1b710b35131c471bULL,
    0x28db77f523047d84ULL, 0x32caab7b40c72493ULL, 0x3c9ebe0a15c9bebcULL, 0x431d67c49c100d4cULL,
    0x4cc5d4becb3e42b6ULL, 0x597f299cfc657e2aULL, 0x5fcb6fab3ad6faecULL, 0x6c44198c4a475817ULL};
constexpr std::uint32_t kH256[8] = {0x6a09e667U, 0xbb67ae85U, 0x3c6ef372U, 0xa54ff53aU, 0x510e527fU, 0x9b05688cU, 0x1f83d9abU, 0x5be0cd19U};
constexpr std::uint64_t kH512[8] = {
    0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL, 0x3c6ef372fe94f82bULL, 0xa54ff53a5f1d36f1ULL,
    0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL, 0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL};

// W must be unsigned and n between 1 and one less than its width; n = 0 would shift left by the
// full width, which is undefined.
template <class W>
W rotr(W x, int n) {
    return static_cast<W>((x >> n) | (x << (static_cast<int>(sizeof(W) * 8) - n)));
}

// The one Merkle-Damgard frame both digests share: big-endian words, the length in bits at the end.
template <class W, int Rounds, class Compress>
std::string digest(std::string_view bytes, const W (&initial)[8], Compress compress) {
    constexpr std::size_t kBlock = sizeof(W) * 16;
    W h[8];
    std::memcpy(h, initial, sizeof h);
    std::string data(bytes);
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    // The 0x80 byte is added even to a full block. For SHA-256, 3 bytes grow to 4, are filled to
    // 56 and end at 64 with the length; 56 bytes grow to 57, no longer leave room for it, and end
    // at 128.
    data.push_back(static_cast<char>(0x80));
    while (data.size() % kBlock != kBlock - 2 * sizeof(W)) data.push_back('\0');
    // SHA-512 has a 16-byte length field, whose upper 8 bytes are zero here because bits is 64
    // wide. For SHA-256 this loop does not run.
    for (std::size_t i = 0; i < 2 * sizeof(W) - 8; ++i) data.push_back('\0');
    for (int i = 7; i >= 0; --i) data.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
    for (std::size_t at = 0; at < data.size(); at += kBlock) {
        // Only the first 16 words are filled here; compress derives the others from them and
        // updates h.
        W w[Rounds];
        for (int i = 0; i < 16; ++i) {
            W v = 0;
            for (std::size_t b = 0; b < sizeof(W); ++b)
                v = static_cast<W>((v << 8) | static_cast<unsigned char>(data[at + static_cast<std::size_t>(i) * sizeof(W) + b]));
            w[i] = v;
        }
        compress(h, w);
    }
    std::string out;
    for (W v : h)
        for (int b = static_cast<int>(sizeof(W)) - 1; b >= 0; --b) out.push_back(static_cast<char>((v >> (8 * b)) & 0xff));
    return out;
}

void compress256(std::uint32_t (&h)[8], std::uint32_t (&w)[64]) {
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kK256[i] + w[i];
        const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The order counts: each variable takes its neighbour's old value before that neighbour is
        // overwritten, and e uses d before d changes. The eighth variable is called k because h is
        // the state.
        k = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
    }
    // Adding to the old state chains the blocks together; the unsigned sums wrap modulo 2^32, as
    // the digest requires.
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += k;
}

// The same scheme as compress256, but with 64-bit words, 80 rounds and different shift and
// rotation counts, which must not be mixed up.
void compress512(std::uint64_t (&h)[8], std::uint64_t (&w)[80]) {
    for (int i = 16; i < 80; ++i) {
        const std::uint64_t s0 = rotr(w[i - 15], 1) ^ rotr(w[i - 15], 8) ^ (w[i - 15] >> 7);
        const std::uint64_t s1 = rotr(w[i - 2], 19) ^ rotr(w[i - 2], 61) ^ (w[i - 2] >> 6);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint64_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 80; ++i) {
        const std::uint64_t t1 = k + (rotr(e, 14) ^ rotr(e, 18) ^ rotr(e, 41)) + ((e & f) ^ (~e & g)) + kK512[i] + w[i];
        const std::uint64_t t2 = (rotr(a, 28) ^ rotr(a, 34) ^ rotr(a, 39)) + ((a & b) ^ (a & c) ^ (b & c));
        k = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += k;
}

// ---- the field of 2^255 - 19: sixteen limbs of 16 bits, carried in 64-bit integers

using Fe = std::array<std::int64_t, 16>;

constexpr Fe kZero{};
constexpr Fe kOne{1};
// The d of the curve equation −x² + y² = 1 + d·x²·y², lowest limb first.
constexpr Fe kD{0x78a3, 0x1359, 0x4dca, 0x75eb, 0xd8ab, 0x4141, 0x0a4d, 0x0070,
                0xe898, 0x7779, 0x4079, 0x8cc7, 0xfe73, 0x2b6f, 0x6cee, 0x5203};
// Twice kD, reduced: the top limb 0x5203 doubles to 0xa406 and loses bit 255, leaving 0x2406, and
// that bit returns as 19 at the bottom, 0xf146 + 0x13 = 0xf159.
constexpr Fe kD2{0xf159, 0x26b2, 0x9b94, 0xebd6, 0xb156, 0x8283, 0x149a, 0x00e0,
                 0xd130, 0xeef3, 0x80f2, 0x198e, 0xfce7, 0x56df, 0xd9dc, 0x2406};
constexpr Fe kBaseX{0xd51a, 0x8f25, 0x2d60, 0xc956, 0xa7b2, 0x9525, 0xc760, 0x692c,
                    0xdc5c, 0xfdd6, 0xe231, 0xc0a4, 0x53fe, 0xcd6e, 0x36d3, 0x2169};
constexpr Fe kBaseY{0x6658, 0x6666, 0x6666, 0x6666, 0x6666, 0x6666, 0x6666, 0x6666,
                    0x6666, 0x6666, 0x6666, 0x6666, 0x6666, 0x6666, 0x6666, 0x6666};
// A square root of −1, with which unpackNegated corrects a root candidate.
constexpr Fe kSqrtM1{0xa0b0, 0x4a0e, 0x1b27, 0xc4ee, 0xe478, 0xad2f, 0x1806, 0x2f43,
                     0xd7a7, 0x3dfb, 0x0099, 0x2b4d, 0xdf0b, 0x4fc1, 0x2480, 0x2b83};
// The order of the base point, little-endian.
constexpr std::uint8_t kOrder[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                     0xa2, 0xde, 0xf9, 0xde, 0x14, 0,    0,    0,    0,    0,    0,
                                     0,    0,    0,    0,    0,    0,    0,    0,    0,    0x10};

// Moves what exceeds 16 bits into the next limb without changing the value modulo p. Adding 2^16
// first, and taking 1 off the carry, handles negative limbs: −1 becomes 65535 and the next limb
// loses 1. Limb 0 receives the wrapped carry after its own turn, so one pass is not enough and
// callers repeat it.
void carry(Fe& o) {
    for (int i = 0; i < 16; ++i) {
        o[i] += 1LL << 16;
        const std::int64_t c = o[i] >> 16;  // arithmetic: C++20
        // The index sends the carry of limb 15 back to limb 0, where it counts 1 + 37 = 38 times,
        // since 2^256 equals 38 modulo 2^255 − 19.
        o[(i + 1) * (i < 15)] += c - 1 + 37 * (c - 1) * (i == 15);
        o[i] -= c * (1LL << 16);
    }
}

void choose(Fe& p, Fe& q, int b) {  // swaps when b is 1
    // All ones for 1 and zero for 0, so both cases take the same steps without a branch. Any other
    // b would mix the limbs.
    const std::int64_t mask = -static_cast<std::int64_t>(b);
    for (int i = 0; i < 16; ++i) {
        const std::int64_t t = mask & (p[i] ^ q[i]);
        p[i] ^= t;
        q[i] ^= t;
    }
}

// Writes the unique little-endian form below p. After the carries t is below 2^256 = 2p + 38 and
// may still contain p twice, hence the two rounds of subtraction.
void pack(std::uint8_t* out, const Fe& n) {
    Fe t = n, m{};
    carry(t);
    carry(t);
    carry(t);
    for (int j = 0; j < 2; ++j) {
        // m becomes t − p, whose limbs are 0xffed, then 0xffff, and 0x7fff at the top. A limb that
        // went negative has bit 16 set, which is the borrow for the next one.
        m[0] = t[0] - 0xffed;
        for (int i = 1; i < 15; ++i) {
            m[i] = t[i] - 0xffff - ((m[i - 1] >> 16) & 1);
            m[i - 1] &= 0xffff;
        }
        m[15] = t[15] - 0x7fff - ((m[14] >> 16) & 1);
        const int b = static_cast<int>((m[15] >> 16) & 1);
        m[14] &= 0xffff;
        // b is 1 when t was below p, and t is then kept; otherwise m replaces it, so p itself
        // becomes 0.
        choose(t, m, 1 - b);
    }
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = static_cast<std::uint8_t>(t[i] & 0xff);
        out[2 * i + 1] = static_cast<std::uint8_t>(t[i] >> 8);
    }
}

Fe unpack(const std::uint8_t* n) {
    Fe o{};
    for (int i = 0; i < 16; ++i) o[i] = n[2 * i] + (static_cast<std::int64_t>(n[2 * i + 1]) << 8);
    // Bit 255 of an encoded point holds the sign of x, not part of y; unpackNegated reads it from
    // the key separately.
    o[15] &= 0x7fff;
    return o;
}

// Neither add nor sub carries. mul has room for this: 18-bit limbs give column sums up to 2^40,
// and folding keeps them under 2^46. Long chains of sums without a mul would use that room up.
Fe add(const Fe& a, const Fe& b) {
    Fe o;
    for (int i = 0; i < 16; ++i) o[i] = a[i] + b[i];
    return o;
}
Fe sub(const Fe& a, const Fe& b) {
    Fe o;
    for (int i = 0; i < 16; ++i) o[i] = a[i] - b[i];
    return o;
}
Fe mul(const Fe& a, const Fe& b) {
    std::int64_t t[31] = {};
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) t[i + j] += a[i] * b[j];
    // Column 16 is worth 2^256, so columns 16 to 30 fold onto 0 to 14 times 38. Column 15 has no
    // partner.
    for (int i = 0; i < 15; ++i) t[i] += 38 * t[i + 16];
    Fe o;
    for (int i = 0; i < 16; ++i) o[i] = t[i];
    carry(o);
    carry(o);
    return o;
}
Fe square(const Fe& a) { return mul(a, a); }

// By Fermat this power is the inverse; zero yields zero. The exponent 2^255 − 21 has all of its
// 255 bits set except 2 and 4: c = i covers bit 254, and the loop skips the multiplication at
// those two.
Fe invert(const Fe& i) {  // i^(p-2)
    Fe c = i;
    for (int a = 253; a >= 0; --a) {
        c = square(c);
        if (a != 2 && a != 4) c = mul(c, i);
    }
    return c;
}
// The exponent is 2^252 − 3, all ones except bit 1; c = i covers bit 251.
Fe pow2523(const Fe& i) {  // i^((p-5)/8)
    Fe c = i;
    for (int a = 250; a >= 0; --a) {
        c = square(c);
        if (a != 1) c = mul(c, i);
    }
    return c;
}

// One value can have several limb patterns, so the packed bytes are compared: p and 0 pack alike.
bool differ(const Fe& a, const Fe& b) {
    std::uint8_t x[32], y[32];
    pack(x, a);
    pack(y, b);
    return std::memcmp(x, y, 32) != 0;
}
// Serves as the sign of x: as p is odd, a nonzero x and p − x differ in their lowest bit.
int parity(const Fe& a) {
    std::uint8_t d[32];
    pack(d, a);
    return d[0] & 1;
}

// ---- points of the curve in extended coordinates (X, Y, Z, T)

using Point = std::array<Fe, 4>;

// A point stands for x = X/Z, y = Y/Z with T = X·Y/Z. On this curve the formula also holds for
// doubling and for the neutral element, so scalarMult needs no special cases. Everything is read
// before p is written, which makes addPoint(p, p) valid.
void addPoint(Point& p, const Point& q) {
    const Fe a = mul(sub(p[1], p[0]), sub(q[1], q[0]));
    const Fe b = mul(add(p[0], p[1]), add(q[0], q[1]));
    const Fe c = mul(mul(p[3], q[3]), kD2);
    const Fe d0 = mul(p[2], q[2]);
    const Fe d = add(d0, d0);
    const Fe e = sub(b, a), f = sub(d, c), g = add(d, c), h = add(b, a);
    p[0] = mul(e, f);
    p[1] = mul(h, g);
    p[2] = mul(g, f);
    p[3] = mul(e, h);
}

void swapPoints(Point& p, Point& q, int b) {
    for (int i = 0; i < 4; ++i) choose(p[i], q[i], b);
}

void packPoint(std::uint8_t* out, const Point& p) {
    const Fe zi = invert(p[2]);
    const Fe tx = mul(p[0], zi), ty = mul(p[1], zi);
    pack(out, ty);
    // pack leaves bit 255 clear because y is below p, so the parity of x fits there.
    out[31] ^= static_cast<std::uint8_t>(parity(tx) << 7);
}

// s × q, s little-endian 32 bytes.
Point scalarMult(Point q, const std::uint8_t* s) {
    // p starts as the neutral element, and q stays one original point ahead of it. A 0 bit makes
    // (p, q) into (2p, p + q), a 1 bit into (p + q, 2q), the swaps choosing which is doubled. For
    // s = 5, bits 101, the multiples run (0, 1), (1, 2), (2, 3), (5, 6).
    Point p{kZero, kOne, kOne, kZero};
    for (int i = 255; i >= 0; --i) {
        const int b = (s[i / 8] >> (i & 7)) & 1;
        swapPoints(p, q, b);
        addPoint(q, p);
        addPoint(p, p);
        swapPoints(p, q, b);
    }
    return p;
}

Point scalarBase(const std::uint8_t* s) { return scalarMult(Point{kBaseX, kBaseY, kOne, mul(kBaseX, kBaseY)}, s); }

// The negation of the point a public key encodes; none when it encodes no point.
std::optional<Point> unpackNegated(const std::uint8_t* key) {
    Point r;
    r[2] = kOne;
    r[1] = unpack(key);
    // The curve equation solved for x² gives (y² − 1) / (d·y² + 1), kept as num over den.
    Fe num = square(r[1]);
    Fe den = mul(num, kD);
    num = sub(num, r[2]);
    den = add(r[2], den);
    const Fe den2 = square(den), den4 = square(den2), den6 = mul(den4, den2);
    // Division and square root share one exponentiation: the candidate is num · den³ · (num ·
    // den⁷)^((p−5)/8).
    Fe t = mul(mul(den6, num), den);
    t = pow2523(t);
    t = mul(mul(mul(t, num), den), den);
    r[0] = mul(t, den);
    // If a root exists, the candidate's square is num/den or its negative; multiplying by the root
    // of −1 mends the second case. A mismatch after that means no x belongs to this y.
    if (differ(mul(square(r[0]), den), num)) r[0] = mul(r[0], kSqrtM1);
    if (differ(mul(square(r[0]), den), num)) return std::nullopt;
    // Flipped when the sign matches the key's, not when it differs: this yields −A, so Verify can
    // add instead of subtract.
    if (parity(r[0]) == (key[31] >> 7)) r[0] = sub(kZero, r[0]);
    r[3] = mul(r[0], r[1]);
    return r;
}

// ---- numbers modulo the group order, for the hash: plain long division, bit by bit

using Wide = std::array<std::uint32_t, 9>;  // 288 bits: room for 2 × the order

// Words are compared from the top down. Equality counts as reached, so that the order itself
// reduces to 0.
bool atLeastOrder(const Wide& r) {
    Wide order{};
    for (int i = 0; i < 32; ++i) order[static_cast<std::size_t>(i / 4)] |= static_cast<std::uint32_t>(kOrder[i]) << (8 * (i % 4));
    for (int i = 8; i >= 0; --i) {
        if (r[static_cast<std::size_t>(i)] != order[static_cast<std::size_t>(i)]) return r[static_cast<std::size_t>(i)] > order[static_cast<std::size_t>(i)];
    }
    return true;
}

// Requires r to be at least the order, since a borrow out of the last word would be lost. Word 8
// lies beyond the 32 bytes of the order and only gives up a borrow.
void subtractOrder(Wide& r) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < 9; ++i) {
        std::uint32_t o = 0;
        for (std::size_t b = 0; b < 4 && i * 4 + b < 32; ++b) o |= static_cast<std::uint32_t>(kOrder[i * 4 + b]) << (8 * b);
        std::int64_t v = static_cast<std::int64_t>(r[i]) - o - borrow;
        borrow = v < 0;
        r[i] = static_cast<std::uint32_t>(v + (borrow ? (1LL << 32) : 0));
    }
}

// A little-endian number of `size` bytes, modulo the order, as 32 little-endian bytes.
std::array<std::uint8_t, 32> reduce(const std::uint8_t* x, std::size_t size) {
    Wide r{};
    // Takes bits from the top, r = 2r + bit. As r was below the order, the result is below twice
    // the order and one subtraction suffices. With 5 as the order and 13 (1101) as x, r runs 1, 3,
    // 6 − 5 = 1, 3.
    for (std::size_t bit = size * 8; bit-- > 0;) {
        std::uint32_t up = (x[bit / 8] >> (bit % 8)) & 1;
        for (std::size_t i = 0; i < 9; ++i) {
            const std::uint32_t next = r[i] >> 31;
            r[i] = (r[i] << 1) | up;
            up = next;
        }
        if (atLeastOrder(r)) subtractOrder(r);
    }
    std::array<std::uint8_t, 32> out{};
    for (std::size_t i = 0; i < 32; ++i) out[i] = static_cast<std::uint8_t>(r[i / 4] >> (8 * (i % 4)));
    return out;
}

// S and S plus the order give the same point, so without this check a second signature would pass
// for the same message.
bool canonicalScalar(const std::uint8_t* s) {
    for (int i = 31; i >= 0; --i) {
        if (s[i] != kOrder[i]) return s[i] < kOrder[i];
    }
    return false;  // equal to the order
}

const std::uint8_t* bytesOf(std::string_view s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives −1 for anything outside the alphabet, '=' and blanks included; FromBase64 handles valid
// padding before asking.
int valueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string PortableCrypto::Sha256(std::string_view bytes) { return digest<std::uint32_t, 64>(bytes, kH256, compress256); }
std::string PortableCrypto::Sha512(std::string_view bytes) { return digest<std::uint64_t, 80>(bytes, kH512, compress512); }

std::string PortableCrypto::Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    // Read as unsigned, because a negative char would index before the digits.
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

bool PortableCrypto::Verify(std::string_view message, std::string_view signature, std::string_view publicKey) {
    // Checked first, since the helpers read 32 or 64 bytes through bare pointers.
    if (signature.size() != 64 || publicKey.size() != 32) return false;
    const std::uint8_t* sig = bytesOf(signature);
    if (!canonicalScalar(sig + 32)) return false;
    std::optional<Point> negA = unpackNegated(bytesOf(publicKey));
    if (!negA) return false;
    std::string hashed;
    hashed.reserve(64 + message.size());
    // The order R, key, message is fixed by Ed25519, and the bytes go in as received, not encoded
    // anew.
    hashed.append(signature.substr(0, 32));
    hashed.append(publicKey);
    hashed.append(message);
    const std::string h = Sha512(hashed);
    const std::array<std::uint8_t, 32> k = reduce(bytesOf(h), 64);
    // S·B − k·A must be R.
    Point p = scalarMult(*negA, k.data());
    // p already holds k·(−A), so adding S·B completes the left side.
    addPoint(p, scalarBase(sig + 32));
    std::uint8_t r[32];
    packPoint(r, p);
    // R is compared in its encoded form and never unpacked, so any encoding of it other than the
    // one packPoint writes fails.
    return std::memcmp(r, sig, 32) == 0;
}

std::string PortableCrypto::ToBase64(std::string_view bytes) {
    std::string out;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16) |
                                (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8) |
                                static_cast<unsigned char>(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(v >> s) & 63]);
    }
    const std::size_t left = bytes.size() - i;
    // One leftover byte gives two characters and two '=', two bytes give three and one. "M" is
    // 0x4d: its top six bits are 19, T, the other two become 16, Q, hence "TQ==".
    if (left > 0) {
        std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (left == 2) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(left == 2 ? kAlphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<std::string> PortableCrypto::FromBase64(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // Empty text passes and decodes to an empty string.
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int padding = 0;
        for (int j = 0; j < 4; ++j) {
            const char c = text[i + static_cast<std::size_t>(j)];
            // Padding counts only in the last two places of the last group; elsewhere '=' reaches
            // valueOf and is refused.
            if (c == '=' && last && j >= 2) {
                v[j] = 0;
                ++padding;
                continue;
            }
            if (padding > 0) return std::nullopt;  // nothing after the padding
            v[j] = valueOf(c);
            if (v[j] < 0) return std::nullopt;
        }
        // "TQ==" gives 0x4d0000 and decodes to "M"; "TR==" gives 0x4d1000, whose leftover bits are
        // not zero, and is refused.
        const std::uint32_t n = (static_cast<std::uint32_t>(v[0]) << 18) | (static_cast<std::uint32_t>(v[1]) << 12) |
                                (static_cast<std::uint32_t>(v[2]) << 6) | static_cast<std::uint32_t>(v[3]);
        // Bits the padding leaves over must be zero: one text for one value.
        if ((padding == 1 && (n & 0xff)) || (padding == 2 && (n & 0xffff))) return std::nullopt;
        out.push_back(static_cast<char>((n >> 16) & 0xff));
        if (padding < 2) out.push_back(static_cast<char>((n >> 8) & 0xff));
        if (padding < 1) out.push_back(static_cast<char>(n & 0xff));
    }
    return out;
}

}  // namespace engine
