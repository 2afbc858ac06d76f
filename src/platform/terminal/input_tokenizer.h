#pragma once
// Terminal input cut into its pieces, for the keys and for the start-up probe's replies alike.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Terminal input cut into plain bytes and escape sequences. A sequence is read to its end
// however long it is (only its first kLongestKept bytes are kept); a byte that cannot go on
// with it breaks it off and is read afresh.
struct InputPiece {
  enum class Kind {
    Text,        // plain bytes (keys, UTF-8)
    Csi,         // ESC [ ... final
    Ss3,         // ESC O final (and the Linux console's ESC [ [ final)
    String,      // ESC ] / ESC _ / ESC P / ESC ^ / ESC X ... up to ST or BEL: only replies
    EscapeByte,  // ESC and one more byte (Alt and a key)
    LoneEscape,  // an Esc nothing followed in time
    Broken,      // a sequence broken off or left unfinished
  };
  Kind kind = Kind::Text;
  std::string bytes;
  bool operator==(const InputPiece&) const = default;
};

class SequenceReader {
 public:
  static constexpr std::size_t kLongestKept = 512;

  void Feed(std::string_view bytes);
  // Inside a sequence, or holding only an Esc (which is the Esc key unless more comes at once).
  bool Holding() const { return state_ != State::Ground; }
  bool HoldingEscapeOnly() const { return state_ == State::Escape; }
  // Nothing more is coming for what is held: a lone Esc or a broken sequence.
  void Flush();
  std::vector<InputPiece> Take();
  // The bytes of the sequence held (as kept), for another reader to go on with.
  const std::string& Held() const { return sequence_; }

 private:
  enum class State { Ground, Escape, Csi, Ss3, String, StringEscape };
  void Feed(char ch);
  void Emit(InputPiece::Kind kind);
  void Keep(char ch);
  void Break();

  State state_ = State::Ground;
  std::string sequence_;
  std::vector<InputPiece> pieces_;
};

}  // namespace platform
