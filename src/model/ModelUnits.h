#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "model/BrixF.h"

namespace trimvane {

// ----- transport units -----

// The first model's transport section: volume, pan, jog, shuttle, the
// assignable and EQ encoders; their ring values are sent.
class KelmT final : public BrixT {
 public:
  explicit KelmT(Brix& main);
  void CreateEncoders();
  void Main_MidiMessageReceived(const MidiMessage& m) override;
};

// The second model's transport section: the volume encoder; no ring value of
// it is ever sent.
class VornT final : public BrixT {
 public:
  explicit VornT(Brix& main);
  void CreateEncoders();
  void Main_MidiMessageReceived(const MidiMessage& m) override;
};

// ----- fader units -----

// Which strip key a test-mode knob note toggles.
enum class KnobKey : std::uint8_t { Left, Right, LowerLeft, LowerRight };
struct KnobNote {
  std::uint8_t note;
  KnobKey key;
  std::uint8_t index;  // strip 0..7
  std::uint8_t led;    // LED code sent back as the note number
};

// What the model fader units share: the controller's MIDI on the unit's cable
// (or cable + 8) records fader positions, toggles knob keys in test mode and
// turns the channel encoders.
class ModelFaderUnit : public BrixF {
 public:
  void Main_MidiMessageReceived(const MidiMessage& m) override;

 protected:
  ModelFaderUnit(Brix& main, int id, std::span<const KnobNote> knobs) : BrixF(main, id), knobs_(knobs) {}
  // Whether a controller number moves one of this unit's encoders.
  virtual bool MovesEncoder(int controller) const = 0;

 private:
  std::span<const KnobNote> knobs_;
};

class KelmE final : public ModelFaderUnit {
 public:
  KelmE(Brix& main, int id);

 protected:
  bool MovesEncoder(int) const override { return false; }
};

class VornF final : public ModelFaderUnit {
 public:
  VornF(Brix& main, int id);
  void CreateEncoders();

 protected:
  bool MovesEncoder(int controller) const override;
};

// The first model's knob notes, and the second model's.
std::span<const KnobNote> KelmKnobNotes();
std::span<const KnobNote> VornKnobNotes();

}  // namespace trimvane
