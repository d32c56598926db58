//
// Pixel shader: texture sample times colour, then desaturated by the amount in cb0[0].x.
//
ps_4_0
dcl_constantbuffer CB0[1], immediateIndexed
dcl_sampler s0, mode_default
dcl_resource_texture2d (float,float,float,float) t0
dcl_input_ps linear v1.xy
dcl_input_ps linear v2.xyzw
dcl_output o0.xyzw
dcl_temps 2
sample r0.xyzw, v1.xyxx, t0.xyzw, s0
mul r0.xyzw, r0.xyzw, v2.xyzw
dp3 r1.x, r0.xyzx, l(0.299000, 0.587000, 0.114000, 0.000000)
add r1.yzw, -r1.xxxx, r0.xxyz
mad o0.xyz, cb0[0].xxxx, r1.yzwy, r1.xxxx
mov o0.w, r0.w
ret 
