// A TeleDisk image in the format's "advanced compression", made from one in its normal form:
// no tool on the system writes it, so the test writes the documented layout itself. The 12-byte
// header keeps its fields, with "td" for "TD" and its CRC made again; what follows is coded
// with the adaptive Huffman code of LZHUF (4,096-byte window, 60-byte matches, threshold 2:
// 314 symbols), here with literal bytes only, which every decoder of the format reads.
#pragma once

#include <cstdint>
#include <vector>

namespace install_test {

class LiteralLzhuf {
  public:
    LiteralLzhuf() {
        for (int i = 0; i < kChars; ++i) {
            freq_[i] = 1;
            son_[i] = i + kT;
            prnt_[i + kT] = i;
        }
        for (int i = 0, j = kChars; j <= kRoot; i += 2, ++j) {
            freq_[j] = freq_[i] + freq_[i + 1];
            son_[j] = i;
            prnt_[i] = prnt_[i + 1] = j;
        }
        freq_[kT] = 0xFFFF;
        prnt_[kRoot] = 0;
    }

    std::vector<uint8_t> code(const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes) put_char(b);
        if (bit_count_ > 0) out_.push_back(static_cast<uint8_t>(bits_ << (8 - bit_count_)));
        return out_;
    }

  private:
    static constexpr int kChars = 256 - 2 + 60;
    static constexpr int kT = kChars * 2 - 1;
    static constexpr int kRoot = kT - 1;
    static constexpr unsigned kMaxFreq = 0x8000;

    void put_bit(int bit) {
        bits_ = (bits_ << 1) | static_cast<unsigned>(bit);
        if (++bit_count_ == 8) {
            out_.push_back(static_cast<uint8_t>(bits_));
            bits_ = 0;
            bit_count_ = 0;
        }
    }
    // The path from the root to the symbol's leaf, root first.
    void put_char(int c) {
        std::vector<int> path;
        for (int k = prnt_[c + kT]; k != kRoot; k = prnt_[k]) path.push_back(k & 1);
        for (auto it = path.rbegin(); it != path.rend(); ++it) put_bit(*it);
        update(c);
    }
    void reconstruct() {
        int j = 0;
        for (int i = 0; i < kT; ++i) {
            if (son_[i] >= kT) {
                freq_[j] = (freq_[i] + 1) / 2;
                son_[j] = son_[i];
                ++j;
            }
        }
        for (int i = 0, n = kChars; n < kT; i += 2, ++n) {
            const unsigned f = freq_[i] + freq_[i + 1];
            int k = n - 1;
            while (f < freq_[k]) --k;
            ++k;
            for (int m = n; m > k; --m) {
                freq_[m] = freq_[m - 1];
                son_[m] = son_[m - 1];
            }
            freq_[k] = f;
            son_[k] = i;
        }
        for (int i = 0; i < kT; ++i) {
            const int k = son_[i];
            if (k >= kT) {
                prnt_[k] = i;
            } else {
                prnt_[k] = prnt_[k + 1] = i;
            }
        }
    }
    void update(int symbol) {
        if (freq_[kRoot] == kMaxFreq) reconstruct();
        int c = prnt_[symbol + kT];
        do {
            const unsigned k = ++freq_[c];
            int l = c + 1;
            if (k > freq_[l]) {
                while (k > freq_[++l]) {
                }
                --l;
                freq_[c] = freq_[l];
                freq_[l] = k;
                const int i = son_[c];
                prnt_[i] = l;
                if (i < kT) prnt_[i + 1] = l;
                const int j = son_[l];
                son_[l] = i;
                prnt_[j] = c;
                if (j < kT) prnt_[j + 1] = c;
                son_[c] = j;
                c = l;
            }
        } while ((c = prnt_[c]) != 0);
    }

    unsigned freq_[kT + 1] = {};
    int prnt_[kT + kChars] = {};
    int son_[kT] = {};
    std::vector<uint8_t> out_;
    unsigned bits_ = 0;
    int bit_count_ = 0;
};

// The header's CRC: polynomial A097h, from 0, high bit first.
inline uint16_t teledisk_crc(const uint8_t* bytes, size_t n) {
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc = static_cast<uint16_t>(crc ^ (bytes[i] << 8));
        for (int b = 0; b < 8; ++b) {
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0xA097 : crc << 1);
        }
    }
    return crc;
}

// `normal`, a whole TeleDisk image in the normal form ("TD"), in advanced compression ("td").
inline std::vector<uint8_t> teledisk_advanced(const std::vector<uint8_t>& normal) {
    constexpr size_t kHeader = 12;
    std::vector<uint8_t> out(normal.begin(), normal.begin() + kHeader);
    out[0] = 't';
    out[1] = 'd';
    const uint16_t crc = teledisk_crc(out.data(), 10);
    out[10] = static_cast<uint8_t>(crc);
    out[11] = static_cast<uint8_t>(crc >> 8);
    const std::vector<uint8_t> rest(normal.begin() + kHeader, normal.end());
    const std::vector<uint8_t> coded = LiteralLzhuf().code(rest);
    out.insert(out.end(), coded.begin(), coded.end());
    return out;
}

}  // namespace install_test
