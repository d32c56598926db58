# Listing lines and their words, checked both ways by
# tests/assembler/line_fixtures_test.cpp (which describes the format):
# each text encodes to its words, and the words printed by our
# disassembler give a text that encodes to them again.

.lines
ret ; 0100003e
"ret " ; 0100003e
"    nop" ; 0100003a
emit ; 01000013
emit_stream m0 ; 03000075 00110000 00000000
cut_stream m1 ; 03000076 00110000 00000001
mov r0.x, l(1.0) ; 05000036 00100012 00000000 00004001 3f800000
add r0.xyzw, r1.xyzw, r2.xyzw ; 07000000 001000f2 00000000 00100e46 00000001 00100e46 00000002
# "_nz" sets the test bit; the "_z" twin shares the opcode.
if_nz r0.x ; 0304001f 0010000a 00000000
if_z r0.x ; 0300001f 0010000a 00000000
# The test bit on a round prints as nothing.
round_nz r0.x, r1.x ; 05040043 00100012 00000000 0010000a 00000001 ; text only
round_z r0.x, r1.x ; 05000043 00100012 00000000 0010000a 00000001
breakc_nz r0.x ; 03040003 0010000a 00000000
# Two destinations.
imul null, r0.x, r1.x, r2.x ; 08000026 0000d000 00100012 00000000 0010000a 00000001 0010000a 00000002
# The sum and the carry (the difference and the borrow) are both
# destinations, written with masks.
uaddc r0.x, r1.x, r2.x, r3.x ; 09000084 00100012 00000000 00100012 00000001 0010000a 00000002 0010000a 00000003
usubb r0.xy, r1.xy, r2.xyxx, r3.xyxx ; 09000085 00100032 00000000 00100032 00000001 00100046 00000002 00100046 00000003
mov_sat r0.x, r1.x ; 05002036 00100012 00000000 0010000a 00000001
# Bit 23 of the controls prints as nothing.
mov_opc r0.x, r1.x ; 05800036 00100012 00000000 0010000a 00000001 ; text only
add [precise] r0.x, r1.x, r2.x ; 07780000 00100012 00000000 0010000a 00000001 0010000a 00000002
add [precise(y,z)] r0.yz, r1.yz, r2.yz ; 07300000 00100062 00000000 00100062 00000001 00100062 00000002
# Return-type suffixes are removed before the line is split.
resinfo_uint r0.xyzw, l(0), t0.xyzw ; 0700103d 001000f2 00000000 00004001 00000000 00107e46 00000000
resinfo_rcpfloat r0.xyzw, l(0), t0.xyzw ; 0700083d 001000f2 00000000 00004001 00000000 00107e46 00000000
resinfo_uint [precise] r0.xyzw, l(0), t0.xyzw ; 0700103d 001000f2 00000000 00004001 00000000 00107e46 00000000
sampleinfo_uint r0.x, t0.xyzw ; 0500086f 00100012 00000000 00107e46 00000000
resinfo_indexable(texture2d)(float,float,float,float)_uint r0.xyzw, l(0), t0.xyzw ; 8900103d 800000c2 00155543 001000f2 00000000 00004001 00000000 00107e46 00000000
# Variants: offsets first, then dimension and return types.
sample_aoffimmi_indexable(1,1,0)(texture2d)(float,float,float,float) r0.xyzw, r1.xyxx, t0.xyzw, s0 ; 8c000045 80002201 800000c2 00155543 001000f2 00000000 00100046 00000001 00107e46 00000000 00106000 00000000
sample_aoffimmi(-1,-1,0) r0.xyzw, v1.xyxx, t0.xyzw, s0 ; 8a000045 0001fe01 001000f2 00000000 00101046 00000001 00107e46 00000000 00106000 00000000
ld_structured_indexable(structured_buffer, stride=16)(mixed,mixed,mixed,mixed) r0.x, r0.x, l(0), t0.xxxx ; 8b0000a7 80008302 00199983 00100012 00000000 0010000a 00000000 00004001 00000000 00107006 00000000
# The saturate and test flags do not apply to variants; an unknown
# group gives no token but is still counted.
sample_indexable_sat(texture2d)(float,float,float,float) r0.xyzw, r1.xyxx, t0.xyzw, s0 ; 8b000045 800000c2 00155543 001000f2 00000000 00100046 00000001 00107e46 00000000 00106000 00000000
# A return-type token without the dimension before it does not print.
sample_indexable(texture4d)(float,float,float,float) r0.xyzw, r1.xyxx, t0.xyzw, s0 ; 8b000045 00155543 001000f2 00000000 00100046 00000001 00107e46 00000000 00106000 00000000 ; text only
sampled r0.xyzw, r1.xyxx, t0.xyzw, s0, r2.x, r3.x ; 0d000049 001000f2 00000000 00100046 00000001 00107e46 00000000 00106000 00000000 0010000a 00000002 0010000a 00000003
sample_d r0.xyzw, r1.xyxx, t0.xyzw, s0, r2.x, r3.x ; 0d000049 001000f2 00000000 00100046 00000001 00107e46 00000000 00106000 00000000 0010000a 00000002 0010000a 00000003
sync_g_t ; 010018be
sync_uglobal_g_t ; 010058be
sync_sat_uglobal_t ; 010068be
store_uav_typed u0.xyzw, r0.xxxx, r1.xyzw ; 070000a4 0011e0f2 00000000 00100006 00000000 00100e46 00000001
# Only a UAV destination has an encoding.
store_uav_typed r0.xyzw, r0.xxxx, r1.xyzw ; none
dcl_output oMask ; 02000065 0000f000
# The spellings of the one fixed line that give a component print as the
# line that gives none.
dcl_output  oMask ; 02000065 0000f001 ; text only
" dcl_output oMask" ; 02000065 0000f001 ; text only
# Release 9.29's spellings: a bare "discard" tests for nonzero,
# offsets follow a plain name.
discard r0.x ; 0304000d 0010000a 00000000
sample(0,-3,0) r0.xyz, v1.xyxx, t0.xyzw, s0 ; 8a000045 0001a001 00100072 00000000 00101046 00000001 00107e46 00000000 00106000 00000000
# Residency feedback: the status is the second destination.
check_access_fully_mapped r0.x, r0.x ; 050000ea 00100012 00000000 0010000a 00000000
ld_s_indexable(texture2d)(float,float,float,float) r0.xyzw, r1.x, r0.xyzw, t0.xyzw ; 8b0000df 800000c2 00155543 001000f2 00000000 00100012 00000001 00100e46 00000000 00107e46 00000000
label fb0 ; 0300002c 00111000 00000000
# Subroutines: the label is the call's operand, after callc's test.
call l0 ; 03000004 0010a000 00000000
callc_nz r0.x, l1 ; 05040005 0010000a 00000000 0010a000 00000001
ADD r0.x, r1.x, r2.x ; none
// comment ; none
"" ; none
