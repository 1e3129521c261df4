#pragma once
// What the sequence generator is to generate. Filled from the parameter file
// of GENERATESEQUENCE by the solver and from the sequence step by the desktop
// program; field names are the keys of the parameter file.
#include <cstdint>

#include "core/dyn_array.h"

struct SequenceParameters {
  bool ArrayType_PP = false;
  bool ArrayType_PD = false;
  bool ArrayType_DD = false;
  bool ArrayType_EqDD = false;
  bool ArrayType_Wn = false;
  bool ArrayType_Ws = false;
  bool ArrayType_Gr = false;
  DynArray<uint64_t> ArrayPar_A;  // dipole lengths in electrode steps
  Int64Array ArrayPar_N;          // separation factors
  uint64_t ArrayPar_TXIncr = 0;
  bool ModeDir_Hor = false;
  bool ModeDir_Vert = false;
  bool ModeDir_Diag1 = false;
  bool ModeDir_Diag2 = false;
  bool ModeCable_TX_CC = false;
  bool ModeCable_TX_XC = false;
  bool ModeCable_RX_CC = false;
  bool ModeCable_RX_XC = false;
  ByteArray ModeCable_TXs;  // one flag per cable
  ByteArray ModeCable_RXs;  // one flag per cable
  bool ModeCable_OptimElName = false;
  double Filter_Kmin = -1.0;  // -1: no lower limit
  double Filter_Kmax = -1.0;  // -1: no upper limit
  uint64_t CreateReciprocals = 0;  // 0 none, 1 append reciprocals, 2 replace by them
  bool swap_tx_rx = false;
  uint64_t channel_count = 0;
};

// Frees the four lists and empties them.
inline void destroy_sequence_parameters(SequenceParameters& p) noexcept {
  p.ArrayPar_A.release();
  p.ArrayPar_N.release();
  p.ModeCable_TXs.release();
  p.ModeCable_RXs.release();
}
