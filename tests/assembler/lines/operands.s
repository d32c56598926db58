# Operands and their words, checked both ways by
# tests/assembler/line_fixtures_test.cpp (which describes the format):
# each text, read as a source or a destination, encodes to its words, and
# the words printed by our disassembler give a text that encodes to them
# again.

.operands
# A bare number gives its value as a word, which is no operand.
source 4 ; 00000004 ; text only
dest   4 ; 00000004 ; text only
source -1 ; ffffffff ; text only
source 0 ; 00100000 00000000
dest   r0.xyzw ; 001000f2 00000000
source v1.xyzw ; 00101e46 00000001
source v1.yyyy ; 00101556 00000001
source v1.x ; 0010100a 00000001
source r2.xyz ; 00100072 00000002
dest   r0.zx ; 00100042 00000000
source -r2.yzwx ; 80100396 00000041 00000002
source -|r1.y| ; 8010001a 000000c1 00000001
source s0 ; 00106000 00000000
dest   o0 ; 00102002 00000000
source cb0[4] ; 00208e46 00000000 00000004
# A destination written without letters keeps the swizzle a source has;
# printed with its letters, a destination reads them as a mask.
dest   cb0[4] ; 00208e46 00000000 00000004 ; text only
source cb0[r0.x + 1].xyzw ; 06208e46 00000000 00000001 0010000a 00000000
source icb[r0.x + 0].xyzw ; 00909e46 0010000a 00000000
source icb[3].xyzw ; 00109e46 00000003
dest   x0[r1.x + 0].xyzw ; 042030f2 00000000 0010000a 00000001
source vicp[0][1].xyzw ; 00219e46 00000000 00000001
source vicp[r0.x + 1][r1.x + 2].x ; 06e1900a 00000001 0010000a 00000000 00000002 0010000a 00000001
source l(1.0, 2.0, 3.0, 4.0) ; 00004002 3f800000 40000000 40400000 40800000
dest   l(0.5) ; 00004001 3f000000
source l(-1.#INF0000) ; 00004001 ff800000
dest   null ; 0000d000
dest   vThreadID.xyz ; 00020072
source vThreadIDInGroupFlattened ; 00024001
source vThreadIDInGroupFlattened.x ; 0002400a
source vGSInstanceID.x ; 0002500a
source -vThreadGroupID.x ; 8002100a 00000041
dest   vCoverage ; 00023002
source vCoverage ; 00023000

# The operand's own precision is the first name of its note.
dest   r0.xyzw {min16f} ; 801000f2 00004001 00000000
source r1.xyzw {def32 as min16f} ; 00100e46 00000001
source v1.xyzw {min2_8f as min16f} ; 80101e46 00008001 00000001
source -r2.x {min16u} ; 8010000a 00014041 00000002
source l(2.000000) {def32 as min16f} ; 00004001 40000000
# Interfaces: this[], a constant buffer picked by a register, bodies.
source this[1].y ; 0011d01a 00000001
source cb[r1.y + 0][r1.x + 4].xyzw ; 06a08e46 0010001a 00000001 00000004 0010000a 00000001
source t[r0.w + 0].xyzw ; 00907e46 0010003a 00000000
source fb3 ; 00111000 00000003
source fp2[1] ; 00213000 00000002 00000001
source l3 ; 0010a000 00000003
# Doubles, low word first; a value in full reads back exactly.
source d(1.500000l, 0.000000l) ; 00005002 00000000 3ff80000 00000000 00000000
# (Printed with six decimals, as the listings print it, it is another
# double: the check repairs such literals.)
source d(1.0000002433080226l) ; 00005001 41500000 3ff00000 ; text only

# Registers by their first letter; an unknown letter is a temporary.
source t3.xyzw ; 00107e46 00000003
dest   u1.xy ; 0011e032 00000001
dest   g0.x ; 0011f012 00000000
source m0 ; 00110000 00000000
source q7.x ; 0010000a 00000007
# Whole names: one component, or none, or what the place gives
# when written without letters; four with them. The whole name
# wins over the prefix it begins with ("o", "v").
dest   oDepth ; 0000c001
dest   oMask ; 0000f001
dest   oMask.x ; 0000f012
source vPrim ; 0000b001
dest   oStencilRef ; 00029001
dest   vInnerCoverage ; 0002a002
source vInnerCoverage.x ; 0002a00a
source vCycleCounter.xy ; 00028032
dest   oDepthGE ; 00026001
source ft2 ; 00112000 00000002
source -|oDepthLE| ; 80027001 000000c1
source |vOutputControlPointID| ; 80016001 00000081
source vForkInstanceID ; 00017001
source vForkInstanceID.x ; 0001700a
source vGSInstanceID ; 00025001
source vDomain.xy ; 0001c032
dest   rasterizer ; 0000e002
# Other names that begin with "v" are input registers.
source vJoinInstanceID.x ; 0001800a
source vJoin.x ; 0010100a 00000000
# Constant buffers in both spellings; no other case variant.
source CB0[4].xyzw ; 00208e46 00000000 00000004
source Cb0[4].x ; 0010000a 00000000
source cb1[r1.x + 4].xyxx ; 06208046 00000001 00000004 0010000a 00000001
dest   x1[2].x ; 00203012 00000001 00000002
dest   o0.xyzw ; 001020f2 00000000
# Hull-shader inputs, outputs and patch constants.
source vocp[1][2].xy ; 0021a032 00000001 00000002
source vpc3.xyzw ; 0011be46 00000003
source vicp ; 00101000 00000000
source v[0][0].wwww ; 00201ff6 00000000 00000000
dest   v[r0.x + 0][1].xy ; 00a01032 0010000a 00000000 00000001
source vicp[r0.x + 2][r1.y + 0].xyzw ; 04e19e46 00000002 0010000a 00000000 0010001a 00000001
# Masks take the letters in order only; swizzles of other lengths are
# masks (printed, a source's mask reads as a swizzle).
dest   r0.yw ; 001000a2 00000000
source r0.xyzw ; 00100e46 00000000
source r0.xyzwx ; 001000f2 00000000 ; text only
source r0.q ; 0010000a 00000000
source r0.abcd ; 00100006 00000000
# Literals: one value, or four with or without blanks; modifiers apply.
source l(0,0,0.500000,1.000000) ; 00004002 00000000 00000000 3f000000 3f800000
source l(0x0000ffff) ; 00004001 0000ffff
source -l(1.0) ; 80004001 00000041 3f800000
# Two or five values are no form the listings print: missing values
# read as empty texts, a fifth runs into the fourth.
source l(1,2) ; 00004002 00000001 00000002 00000000 00000000
source l(1, 2, 3, 4, 5) ; 00004002 00000001 00000002 00000003 00000004
