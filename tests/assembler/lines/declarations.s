# Listing lines and their words, checked both ways by
# tests/assembler/line_fixtures_test.cpp (which describes the format):
# each text encodes to its words, and the words printed by our
# disassembler give a text that encodes to them again.

.versions
ps_5_0 ; 00000050
vs_4_0 ; 00010040
cs_5_0 ; 00050050
hs_5_0 ; 00030050
gs_4_1 ; 00020041
ds_5_0 ; 00040050
ps_ ; 00000000

.lines
hs_decls ; 01000071
"hs_decls " ; 01000071
hs_control_point_phase ; 01000072
hs_fork_phase ; 01000073
hs_join_phase ; 01000074
dcl_temps 4 ; 02000068 00000004
dcl_maxout 3 ; 0200005e 00000003
dcl_output_control_point_count 3 ; 01001894
dcl_input_control_point_count 4 ; 01002093
dcl_hs_max_tessfactor l(64.000000) ; 02000098 42800000
dcl_hs_fork_phase_instance_count 4 ; 02000099 00000004
dcl_tessellator_domain domain_tri ; 01001095
dcl_tessellator_partitioning partitioning_fractional_odd ; 01001896
dcl_tessellator_output_primitive output_triangle_cw ; 01001897
dcl_tessellator_domain domain_hex ; 01000095
dcl_outputtopology trianglestrip ; 0100285c
dcl_inputprimitive triangle ; 0100185d
dcl_globalFlags refactoringAllowed ; 0100086a
dcl_globalFlags refactoringAllowed | enableDoublePrecisionFloatOps | refactoringAllowed ; 0100186a
dcl_globalFlags refactoringAllowed | unknownFlag ; 0100086a
dcl_resource_texture2dms(8) (float,float,float,float) t0 ; 04082058 00107000 00000000 00005555
dcl_resource_texture2dms(x) (float,float,float,float) t0 ; 04002058 00107000 00000000 00005555
dcl_resource_texture2d (float,float,float,float) t0 ; 04001858 00107000 00000000 00005555
dcl_resource_buffer (mixed,mixed,mixed,mixed) t0 ; 04000858 00107000 00000000 00006666
# An unknown return type gives no word, and the length counts only
# the words that are there.
# A resource declaration without its return types does not print.
dcl_resource_texture2d (float, float, float, float) t3 ; 03001858 00107000 00000003 ; text only
dcl_uav_typed_texture2d_glc (float,float,float,float) u1 ; 0401189c 0011e000 00000001 00005555
dcl_uav_typed_texture2darray_rov (float,float,float,float) u0 ; 0402409c 0011e000 00000000 00005555
dcl_uav_raw_glc u2 ; 0301009d 0011e000 00000002
dcl_uav_structured_glc_opc u0, 16 ; 0481009e 0011e000 00000000 00000010
dcl_uav_typed_texture2d (float,float,float,float) u0 ; 0400189c 0011e000 00000000 00005555
dcl_resource_structured t1, 80 ; 040000a2 00107000 00000001 00000050
dcl_resource_raw t0 ; 030000a1 00107000 00000000
dcl_uav_structured u0, 16 ; 0400009e 0011e000 00000000 00000010
dcl_tgsm_structured g0, 16, 64 ; 050000a0 0011f000 00000000 00000010 00000040
dcl_thread_group 8, 8, 1 ; 0400009b 00000008 00000008 00000001
dcl_indexrange o0.x 4 ; 0400005b 00102012 00000000 00000004
dcl_input vPrim ; 0200005f 0000b000
dcl_input vCoverage ; 0200005f 00023001
dcl_input vForkInstanceID ; 0200005f 00017000
dcl_input v0.xy ; 0300005f 00101032 00000000
dcl_input_ps linear v1.xy ; 03001062 00101032 00000001
dcl_input_ps linear centroid v1.xy ; 03001862 00101032 00000001
dcl_input_ps v1.xy ; 03000062 00101032 00000001
dcl_input_ps_sgv v0.x, primitive_id ; 04000863 00101012 00000000 00000007
dcl_input_ps_sgv constant v3.z, primitive_id ; 04000863 00101042 00000003 00000007
dcl_input_ps_siv linear noperspective v0.xy, position ; 04002064 00101032 00000000 00000001
dcl_input_sgv v3.x, instance_id ; 04000060 00101012 00000003 00000008
dcl_output_siv o0.xyzw, position ; 04000067 001020f2 00000000 00000001
dcl_output_siv o0.x, finalQuadUeq0EdgeTessFactor ; 04000067 00102012 00000000 0000000b
dcl_sampler s0, mode_default ; 0300005a 00106000 00000000
dcl_sampler s1, mode_comparison ; 0300085a 00106000 00000001
dcl_sampler s0, mode_mono ; 0300005a 00106000 00000000
dcl_constantbuffer CB0[4], immediateIndexed ; 04000059 00208e46 00000000 00000004
dcl_constantbuffer cb2[16], dynamicIndexed ; 04000859 00208e46 00000002 00000010
dcl_indexableTemp x0[16], 4 ; 04000069 00000000 00000010 00000004
dcl_indexableTemp x3[], 4 ; 04000069 00000003 00000000 00000004
dcl_stream m0 ; 0300008f 00110000 00000000
dcl_immediateConstantBuffer { { 1.000000, 0, 0, 0},\n                              { 0, 1.000000, 0x0000ffff, -1} } ; 00001835 0000000a 3f800000 00000000 00000000 00000000 00000000 3f800000 0000ffff ffffffff
dcl_immediateConstantBuffer { { 0.5, 1, 2, 3} } ; 00001835 00000006 3f000000 00000001 00000002 00000003
# A typed UAV of a dimension the rules do not list has no encoding.
dcl_uav_typed_texture2dms (float,float,float,float) u0 ; none
dcl_uav_typed_texture1darray (float,float,float,float) u0 ; 0400389c 0011e000 00000000 00005555
dcl_uav_typed_texture2darray_glc (float,float,float,float) u0 ; 0401409c 0011e000 00000000 00005555
dcl_uav_typed_texture2darray (float,float,float,float) u1 ; 0400409c 0011e000 00000001 00005555
dcl_function_body fb0 ; 02000090 00000000
