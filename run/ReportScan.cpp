#include "run/ReportScan.h"

#include <atomic>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define NUBIS_SCAN_X86 1
#endif

namespace nubis {

namespace {

std::atomic<ScanWidth> chosenWidth{ScanWidth::kWidest};

// The blocks made at once when a line reaches past what is made: a few lines' worth.
constexpr std::size_t kBlocksAtOnce = 8;

void ScanBytes(const char* p, std::size_t blocks, BlockMasks* out) {
  for (std::size_t b = 0; b < blocks; ++b, p += 64) {
    BlockMasks m;
    for (unsigned k = 0; k < 64; ++k) {
      const auto c = static_cast<unsigned char>(p[k]);
      const std::uint64_t bit = std::uint64_t{1} << k;
      if (c <= 0x1F || c == 0x7F) m.control |= bit;
      if (c == '=') m.ends |= bit;
      if ((c | 0x20) == 'z') m.zs |= bit;
    }
    out[b] = m;
  }
}

#if defined(NUBIS_SCAN_X86)

// The three bitmaps of 16 bytes. A byte is at most 1Fh when the smaller (unsigned) of
// it and 1Fh is the byte; Z and z, and no other byte, become z with the bit of small
// letters set.
__attribute__((target("sse2"))) void ScanSixteen(const char* p, std::size_t blocks,
                                                 BlockMasks* out) {
  const __m128i lastControl = _mm_set1_epi8(0x1F);
  const __m128i del = _mm_set1_epi8(0x7F);
  const __m128i equals = _mm_set1_epi8('=');
  const __m128i smallLetterBit = _mm_set1_epi8(0x20);
  const __m128i smallZ = _mm_set1_epi8('z');
  for (std::size_t b = 0; b < blocks; ++b, p += 64) {
    BlockMasks m;
    for (unsigned k = 0; k < 4; ++k) {
      const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      const __m128i control = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(chars, lastControl), chars),
                                           _mm_cmpeq_epi8(chars, del));
      const auto shift = 16 * k;
      m.control |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(control)))
                   << shift;
      m.ends |= static_cast<std::uint64_t>(
                    static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chars, equals))))
                << shift;
      m.zs |= static_cast<std::uint64_t>(static_cast<unsigned>(
                  _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(chars, smallLetterBit), smallZ))))
              << shift;
    }
    out[b] = m;
  }
}

// The bitmap of 64 bytes from the bitmaps of their two halves.
inline std::uint64_t Bits(int low, int high) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(low)) |
         static_cast<std::uint64_t>(static_cast<unsigned>(high)) << 32;
}

// The same, 32 bytes at a time.
__attribute__((target("avx2"))) void ScanThirtyTwo(const char* p, std::size_t blocks,
                                                   BlockMasks* out) {
  const __m256i lastControl = _mm256_set1_epi8(0x1F);
  const __m256i del = _mm256_set1_epi8(0x7F);
  const __m256i equals = _mm256_set1_epi8('=');
  const __m256i smallLetterBit = _mm256_set1_epi8(0x20);
  const __m256i smallZ = _mm256_set1_epi8('z');
  for (std::size_t b = 0; b < blocks; ++b, p += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const __m256i lowControl = _mm256_or_si256(
        _mm256_cmpeq_epi8(_mm256_min_epu8(low, lastControl), low), _mm256_cmpeq_epi8(low, del));
    const __m256i highControl = _mm256_or_si256(
        _mm256_cmpeq_epi8(_mm256_min_epu8(high, lastControl), high), _mm256_cmpeq_epi8(high, del));
    const __m256i lowZ = _mm256_cmpeq_epi8(_mm256_or_si256(low, smallLetterBit), smallZ);
    const __m256i highZ = _mm256_cmpeq_epi8(_mm256_or_si256(high, smallLetterBit), smallZ);
    BlockMasks m;
    m.control = Bits(_mm256_movemask_epi8(lowControl), _mm256_movemask_epi8(highControl));
    m.ends = Bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, equals)),
                  _mm256_movemask_epi8(_mm256_cmpeq_epi8(high, equals)));
    m.zs = Bits(_mm256_movemask_epi8(lowZ), _mm256_movemask_epi8(highZ));
    out[b] = m;
  }
}

bool HasThirtyTwo() {
  return __builtin_cpu_supports("avx2") != 0;
}

#endif

ScanWidth Resolved(ScanWidth width) {
#if defined(NUBIS_SCAN_X86)
  static const bool thirtyTwo = HasThirtyTwo();
  if (width == ScanWidth::kWidest) return thirtyTwo ? ScanWidth::kWidest : ScanWidth::kSixteen;
  return width;
#else
  (void)width;
  return ScanWidth::kBytes;
#endif
}

}  // namespace

void SetScanWidth(ScanWidth width) {
  chosenWidth.store(width, std::memory_order_relaxed);
}

ScanWidth WidestScanWidth() {
  return Resolved(ScanWidth::kWidest);
}

void ScanBlocks(const char* p, std::size_t blocks, BlockMasks* out) {
  switch (Resolved(chosenWidth.load(std::memory_order_relaxed))) {
#if defined(NUBIS_SCAN_X86)
    case ScanWidth::kWidest:
      ScanThirtyTwo(p, blocks, out);
      return;
    case ScanWidth::kSixteen:
      ScanSixteen(p, blocks, out);
      return;
#endif
    default:
      ScanBytes(p, blocks, out);
      return;
  }
}

TextScan::TextScan(const char* begin, const char* end, std::vector<BlockMasks>& masks)
    : begin_(begin),
      end_(end),
      masks_(masks),
      wholeBlocks_(static_cast<std::size_t>(end - begin) / 64) {
  // The whole blocks, the last, partial (or empty) one after them, and two more of
  // nothing but control characters, so that a line's bitmaps are read from three blocks
  // without a test of where the text ends.
  if (masks_.size() < wholeBlocks_ + 3) masks_.resize(wholeBlocks_ + 3);
  for (std::size_t k = wholeBlocks_ + 1; k < wholeBlocks_ + 3; ++k) {
    masks_[k] = BlockMasks{~std::uint64_t{0}, 0, 0};
  }
}

void TextScan::MakeUpTo(std::size_t block) {
  std::size_t upTo = made_ + kBlocksAtOnce;
  if (upTo < block + 1) upTo = block + 1;
  if (upTo > wholeBlocks_) upTo = wholeBlocks_;
  if (upTo > made_) {
    ScanBlocks(begin_ + 64 * made_, upTo - made_, masks_.data() + made_);
    made_ = upTo;
  }
  if (block >= wholeBlocks_ && made_ == wholeBlocks_) {
    // The text's last bytes, filled up with NULs: control characters, where a line that
    // runs to the text's end stops.
    char last[64] = {};
    const auto rest = static_cast<std::size_t>(end_ - begin_) - 64 * wholeBlocks_;
    if (rest != 0) std::memcpy(last, begin_ + 64 * wholeBlocks_, rest);
    ScanBlocks(last, 1, masks_.data() + wholeBlocks_);
    made_ = wholeBlocks_ + 3;
  }
}

void TextScan::ZsFrom(const char* p, std::uint64_t (&zs)[2]) {
  const auto at = static_cast<std::size_t>(p - begin_);
  const std::size_t block = at / 64;
  const auto shift = static_cast<unsigned>(at % 64);
  std::uint64_t bits[3] = {};
  for (std::size_t k = 0; k < 3 && block + k <= wholeBlocks_; ++k) {
    if (block + k >= made_) MakeUpTo(block + k);
    bits[k] = masks_[block + k].zs;
  }
  // The bits from p on: those of its block above it, and the next blocks' below.
  if (shift == 0) {
    zs[0] = bits[0];
    zs[1] = bits[1];
  } else {
    zs[0] = bits[0] >> shift | bits[1] << (64 - shift);
    zs[1] = bits[1] >> shift | bits[2] << (64 - shift);
  }
}

}  // namespace nubis
