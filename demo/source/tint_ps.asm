//
// Pixel shader: colour tinted by cb0[0] and clamped to the range [0, cb0[1]].
//
ps_5_0
dcl_globalFlags refactoringAllowed
dcl_constantbuffer CB0[2], immediateIndexed
dcl_input_ps linear v0.xyzw
dcl_output o0.xyzw
dcl_temps 1
mul r0.xyzw, v0.xyzw, cb0[0].xyzw
max r0.xyzw, r0.xyzw, l(0.000000, 0.000000, 0.000000, 0.000000)
min o0.xyzw, r0.xyzw, cb0[1].xyzw
ret 
