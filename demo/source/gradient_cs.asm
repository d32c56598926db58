//
// Compute shader: writes a gradient into a 2D texture, 8x8 threads per group.
//
cs_5_0
dcl_globalFlags refactoringAllowed
dcl_constantbuffer CB0[1], immediateIndexed
dcl_uav_typed_texture2d (float,float,float,float) u0
dcl_input vThreadID.xy
dcl_temps 2
dcl_thread_group 8, 8, 1
utof r0.xy, vThreadID.xyxx
mul r0.xy, r0.xyxx, cb0[0].zwzz
ult r1.x, vThreadID.x, l(16)
if_nz r1.x
  mov r0.z, l(1.000000)
else 
  mov r0.z, l(0.250000)
endif 
mov r0.w, l(1.000000)
store_uav_typed u0.xyzw, vThreadID.xyyy, r0.xyzw
ret 
