/* An address above 0xffff: pointers are 32 bits wide, aligned to 2. */
struct st_dmac {
    unsigned char CR;
    void *MAR;
    unsigned int ETCR;
    unsigned long CNT;
};
#define DMAC (*(volatile struct st_dmac *)0xFFFF20)
